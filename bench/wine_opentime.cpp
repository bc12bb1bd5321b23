// wine_opentime SCRYNEX_EXE WORK_DIR COUNT...: how long scrynex.exe takes
// to open an archive of COUNT entries through its open dialog, for each
// COUNT in turn, while its window shows. The time runs from the dialog's OK
// until the list holds COUNT rows, has painted and the window answers
// again: the whole Open as the user waits for it. Prints "started" once the
// window shows, then one line per archive with the entries and the wall
// time in seconds, and idles a second after each line (Wine does not tell
// another process's CPU time; wine_opentime.sh reads it then).
//
// Built and run under Wine in an X server by wine_opentime.sh.
#include <windows.h>
// after <windows.h>, which it needs
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver.h"
#include "umodwriter.h"

namespace {

[[noreturn]] void Fail(const std::string& What) {
    std::printf("FAIL: %s\n", What.c_str());
    std::exit(1);
}

std::string WindowText(HWND Wnd) {
    char Buf[256] = {};
    DWORD_PTR Len = 0;
    if (!SendMessageTimeoutA(Wnd, WM_GETTEXT, sizeof Buf, reinterpret_cast<LPARAM>(Buf),
                             SMTO_ABORTIFHUNG, 3600000, &Len))
        return std::string();
    return Buf;
}

// A visible top-level window of the process with the class.
HWND TopWindow(DWORD Pid, const char* ClassName) {
    return driver::ShownWindowOf(Pid, [ClassName](HWND Wnd) {
        char Class[64] = {};
        GetClassNameA(Wnd, Class, sizeof Class);
        return lstrcmpA(Class, ClassName) == 0;
    });
}

// A child window of the class; for tool bars the one with Buttons buttons.
HWND Child(HWND Parent, const char* ClassName, int Buttons = -1) {
    struct TFind {
        const char* Class;
        int Buttons;
        HWND Found;
    } Find{ClassName, Buttons, nullptr};
    EnumChildWindows(
        Parent,
        [](HWND Wnd, LPARAM L) -> BOOL {
            auto* F = reinterpret_cast<TFind*>(L);
            char Class[64] = {};
            GetClassNameA(Wnd, Class, sizeof Class);
            if (lstrcmpiA(Class, F->Class) != 0) return TRUE;
            if (F->Buttons >= 0 && SendMessageA(Wnd, TB_BUTTONCOUNT, 0, 0) != F->Buttons)
                return TRUE;
            F->Found = Wnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&Find));
    return Find.Found;
}

template <class F>
void WaitFor(F Ready, const std::string& What) {
    for (int Waited = 0; !Ready(); Waited += 10) {
        if (Waited > 60000) Fail("waited a minute for " + What);
        Sleep(10);
    }
}

// Opens Archive through the program's open dialog and prints how long the
// Open took.
void Open(const PROCESS_INFORMATION& Pi, HWND Main, const std::string& Archive,
          const std::string& Caption, int Rows) {
    // The command bar's first button is Open.
    HWND Bar = Child(Main, TOOLBARCLASSNAMEA, 4);
    if (!Bar) Fail("no command bar");
    PostMessageA(Bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 8));
    PostMessageA(Bar, WM_LBUTTONUP, 0, MAKELPARAM(8, 8));
    HWND Dialog = nullptr;
    WaitFor([&] { return (Dialog = TopWindow(Pi.dwProcessId, "#32770")) != nullptr; },
            "the open dialog");
    HWND Name = Child(Dialog, "Edit");
    if (!Name) Fail("the open dialog has no file name field");
    SendMessageA(Name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Archive.c_str()));
    const auto Start = std::chrono::steady_clock::now();
    SendMessageA(GetDlgItem(Dialog, IDOK), BM_CLICK, 0, 0);
    HWND List = Child(Main, "LISTBOX");
    // The list answers once the handler that fills it is over.
    for (;;) {
        if (WaitForSingleObject(Pi.hProcess, 0) == WAIT_OBJECT_0) Fail("the program ended");
        DWORD_PTR Count = 0;
        if (WindowText(Main) == Caption &&
            SendMessageTimeoutA(List, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 3600000, &Count) &&
            static_cast<int>(Count) == Rows)
            break;
        Sleep(5);
    }
    // Then it paints.
    RedrawWindow(List, nullptr, nullptr, RDW_UPDATENOW);
    DWORD_PTR Ignored = 0;
    SendMessageTimeoutA(Main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 3600000, &Ignored);
    const double Wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    std::printf("%9d entries  %8.2f s wall\n", Rows, Wall);
    std::fflush(stdout);
    // Idle meanwhile, so that the program's CPU time can be read.
    Sleep(1000);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: wine_opentime SCRYNEX_EXE WORK_DIR COUNT...\n");
        return 2;
    }
    const std::string Work = argv[2], Exe = Work + "\\scrynex.exe";
    CreateDirectoryA(Work.c_str(), nullptr);
    // A copy of its own, so that no settings file of another run counts.
    if (!CopyFileA(argv[1], Exe.c_str(), FALSE)) Fail(std::string("copy ") + argv[1]);
    DeleteFileA((Work + "\\scrynex.ini").c_str());
    std::vector<std::string> Names;
    std::vector<int> Counts;
    for (int i = 3; i < argc; ++i) {
        Counts.push_back(std::atoi(argv[i]));
        umodtest::Archive A;
        for (int e = 0; e < Counts.back(); ++e)
            A.Add("Folder\\Sub\\file" + std::to_string(e) + ".dat", "");
        Names.push_back("open" + std::to_string(Counts.back()) + ".umod");
        umodtest::WriteFile(Work + "\\" + Names.back(), A.Build());
    }

    std::string Line = "\"" + Exe + "\"";
    STARTUPINFOA Si{};
    Si.cb = sizeof Si;
    PROCESS_INFORMATION Pi{};
    if (!CreateProcessA(Exe.c_str(), Line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Si,
                        &Pi))
        Fail("start " + Line);
    HWND Main = nullptr;
    WaitFor([&] { return (Main = TopWindow(Pi.dwProcessId, "TForm1")) != nullptr; }, "the window");
    std::printf("started\n");
    std::fflush(stdout);
    Sleep(1000);
    for (size_t i = 0; i < Names.size(); ++i)
        Open(Pi, Main, Work + "\\" + Names[i], "Scrynex - [" + Names[i] + "]", Counts[i]);
    TerminateProcess(Pi.hProcess, 0);
    WaitForSingleObject(Pi.hProcess, INFINITE);
    CloseHandle(Pi.hThread);
    CloseHandle(Pi.hProcess);
    return 0;
}
