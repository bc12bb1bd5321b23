#include "UserCopy.h"

#include <cstddef>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PosixIni {

namespace {

std::string FolderOf(const std::string& Path) {
    const std::size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos) return ".";
    return Slash == 0 ? "/" : Path.substr(0, Slash);
}

std::string NameOf(const std::string& Path) { return Path.substr(Path.rfind('/') + 1); }

bool SameFolder(const std::string& A, const std::string& B) {
    struct stat StA, StB;
    if (::stat(A.c_str(), &StA) == 0 && ::stat(B.c_str(), &StB) == 0)
        return StA.st_dev == StB.st_dev && StA.st_ino == StB.st_ino;
    return A == B;
}

bool MayWrite(const std::string& Path, int Mode) {
    return ::faccessat(AT_FDCWD, Path.c_str(), Mode, AT_EACCESS) == 0;
}

// Whether a write of Path can be done where it is: the folder takes the
// replacement, or the file is there and can be rewritten in place (as
// ReplaceFile does).
bool FolderTakes(const std::string& Path) {
    return MayWrite(FolderOf(Path), W_OK | X_OK) || MayWrite(Path, W_OK);
}

// The user's configuration folder: $XDG_CONFIG_HOME, else $HOME/.config;
// only absolute paths count. Empty when there is none.
std::string ConfigHome() {
    const char* Xdg = std::getenv("XDG_CONFIG_HOME");
    if (Xdg != nullptr && Xdg[0] == '/') return Xdg;
    const char* Home = std::getenv("HOME");
    if (Home != nullptr && Home[0] == '/') return std::string(Home) + "/.config";
    return {};
}

// Whether the program at ProgramPath is installed among the system's
// programs: its folder, links resolved, lies below /usr. Such a program keeps
// no settings beside itself, whatever the user (root too) may write there.
bool Installed(const std::string& ProgramPath) {
    const std::string Folder = FolderOf(ProgramPath);
    char* Real = ::realpath(Folder.c_str(), nullptr);
    const std::string Resolved = Real != nullptr ? Real : Folder;
    std::free(Real);
    return Resolved == "/usr" || Resolved.rfind("/usr/", 0) == 0;
}

}  // namespace

std::string UserCopy(const std::string& Path, const std::string& ProgramPath) {
    if (ProgramPath.empty() || !SameFolder(FolderOf(Path), FolderOf(ProgramPath)) ||
        (!Installed(ProgramPath) && FolderTakes(Path)))
        return {};
    const std::string Home = ConfigHome();
    std::string Program = NameOf(ProgramPath);
    if (const std::size_t Dot = Program.rfind('.'); Dot != std::string::npos && Dot > 0)
        Program.resize(Dot);
    if (Home.empty() || Program.empty()) return {};
    return Home + "/" + Program + "/" + NameOf(Path);
}

void MakeFoldersFor(const std::string& Path) {
    const std::string Dir = FolderOf(Path);
    for (std::size_t End = Dir.find('/', 1);; End = Dir.find('/', End + 1)) {
        ::mkdir(Dir.substr(0, End).c_str(), 0700);
        if (End == std::string::npos) return;
    }
}

}  // namespace PosixIni
