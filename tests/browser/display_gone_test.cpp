// The real program when its display goes away: Scrynex runs on an X server
// of its own, which is killed while the main window shows. The program must
// end without a signal and leave its settings file as it was.
//
// Usage: display_gone_test <scrynex program> <scratch parent folder>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

const std::string Settings =
    "[Main]\r\nDestPath=/tmp/dest\r\nPosX=40\r\nPosY=30\r\nLang=English\r\n";

int Fail(const std::string& What) {
    std::fprintf(stderr, "FAIL: %s\n", What.c_str());
    return 1;
}

std::string ReadAll(const fs::path& P) {
    std::ifstream In(P, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }

// Starts an X server of its own; answers its display number, or -1.
int StartServer(pid_t& Server) {
    int Fds[2];
    if (pipe(Fds) != 0) return -1;
    Server = fork();
    if (Server == 0) {
        close(Fds[0]);
        const std::string Fd = std::to_string(Fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", Fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(Fds[1]);
    std::string Number;
    char C;
    while (read(Fds[0], &C, 1) == 1 && C != '\n') Number += C;
    close(Fds[0]);
    return Number.empty() ? -1 : std::atoi(Number.c_str());
}

// Whether a shown top-level window on Display has a title starting with
// "Scrynex".
bool MainWindowShows(const std::string& Display) {
    xcb_connection_t* X = xcb_connect(Display.c_str(), nullptr);
    bool Found = false;
    if (!xcb_connection_has_error(X)) {
        const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(X)).data->root;
        if (xcb_query_tree_reply_t* Tree =
                xcb_query_tree_reply(X, xcb_query_tree(X, Root), nullptr)) {
            const xcb_window_t* Children = xcb_query_tree_children(Tree);
            for (int I = 0; I < xcb_query_tree_children_length(Tree) && !Found; ++I) {
                xcb_get_window_attributes_reply_t* A = xcb_get_window_attributes_reply(
                    X, xcb_get_window_attributes(X, Children[I]), nullptr);
                const bool Viewable = A && A->map_state == XCB_MAP_STATE_VIEWABLE;
                std::free(A);
                if (!Viewable) continue;
                xcb_get_property_reply_t* P =
                    xcb_get_property_reply(X,
                                           xcb_get_property(X, 0, Children[I], XCB_ATOM_WM_NAME,
                                                            XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                                           nullptr);
                if (P) {
                    const std::string Title(
                        static_cast<const char*>(xcb_get_property_value(P)),
                        static_cast<std::size_t>(xcb_get_property_value_length(P)));
                    Found = Title.rfind("Scrynex", 0) == 0;
                }
                std::free(P);
            }
            std::free(Tree);
        }
    }
    xcb_disconnect(X);
    return Found;
}

// Waits up to 20 s for Child to end; answers its status, or -1.
int WaitFor(pid_t Child) {
    for (int Try = 0; Try < 200; ++Try) {
        int Status = 0;
        if (waitpid(Child, &Status, WNOHANG) == Child) return Status;
        Pause();
    }
    return -1;
}

// What one attempt found: passed, failed, or no window to test with (the
// program could not use the new server, which another server starting at
// the same time can cause).
enum TOutcome { Passed, Failed, NoWindow };

TOutcome Attempt(const fs::path& Copy, const fs::path& Folder) {
    std::ofstream(Folder / "scrynex.ini", std::ios::binary | std::ios::trunc) << Settings;
    pid_t Server = 0;
    const int Number = StartServer(Server);
    if (Number < 0) {
        std::fprintf(stderr, "the X server did not start\n");
        return NoWindow;
    }
    const std::string Display = ":" + std::to_string(Number);

    const pid_t Scrynex = fork();
    if (Scrynex == 0) {
        setenv("DISPLAY", Display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        execl(Copy.c_str(), "scrynex", static_cast<char*>(nullptr));
        _exit(127);
    }
    bool Shown = false;
    for (int Try = 0; Try < 200 && !Shown; ++Try) {
        int Status = 0;
        if (waitpid(Scrynex, &Status, WNOHANG) == Scrynex) {
            kill(Server, SIGKILL);
            waitpid(Server, nullptr, 0);
            std::fprintf(stderr, "the program ended before its window showed\n");
            return NoWindow;
        }
        Shown = MainWindowShows(Display);
        if (!Shown) Pause();
    }
    kill(Server, SIGKILL);
    waitpid(Server, nullptr, 0);
    if (!Shown) {
        kill(Scrynex, SIGKILL);
        waitpid(Scrynex, nullptr, 0);
        Fail("the main window did not show");
        return Failed;
    }

    const int Status = WaitFor(Scrynex);
    if (Status == -1) {
        kill(Scrynex, SIGKILL);
        waitpid(Scrynex, nullptr, 0);
        Fail("the program did not end when its display went away");
        return Failed;
    }
    int Failures = 0;
    if (WIFSIGNALED(Status))
        Failures += Fail("the program ended by signal " + std::to_string(WTERMSIG(Status)));
    if (ReadAll(Folder / "scrynex.ini") != Settings) Failures += Fail("the settings file changed");
    if (Failures == 0)
        std::printf("display_gone_test: passed (exit status %d)\n", WEXITSTATUS(Status));
    return Failures == 0 ? Passed : Failed;
}

int Run(const fs::path& Program, const fs::path& Folder) {
    // The program keeps its settings beside itself: it runs from the scratch
    // folder, next to a settings file of known bytes.
    const fs::path Copy = Folder / "scrynex";
    std::error_code Error;
    fs::create_hard_link(Program, Copy, Error);
    if (Error) fs::copy_file(Program, Copy);
    for (int Try = 0; Try < 3; ++Try) {
        const TOutcome Outcome = Attempt(Copy, Folder);
        if (Outcome != NoWindow) return Outcome == Passed ? 0 : 1;
        std::fprintf(stderr, "trying again with a new X server\n");
    }
    return Fail("the program never showed its window");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: display_gone_test <scrynex program> <scratch parent folder>\n");
        return 2;
    }
    std::string Template = (fs::path(argv[2]) / "display_gone.XXXXXX").string();
    fs::create_directories(argv[2]);
    if (!mkdtemp(Template.data())) return Fail("no scratch folder");
    const int Result = Run(argv[1], Template);
    fs::remove_all(Template);
    return Result;
}
