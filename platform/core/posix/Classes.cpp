// The file primitives on Linux: descriptors, pread/pwrite, advisory locks
// in place of share modes, and creates relative to folder descriptors.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

#include "Classes.h"
#include "FileIo.h"
#include "TestSeams.h"

namespace {

// Share modes of the open mode word (bits 4 to 6).
constexpr std::uint16_t fmShareMask = 0x00F0;
constexpr std::uint16_t fmShareExclusive = 0x0010;
constexpr std::uint16_t fmAccessMask = 0x0003;

constexpr int FolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

int Drop(int Fd) {
    close(Fd);
    return -1;
}

// A name that holds a NUL byte would reach the kernel cut short.
bool Usable(const std::string& Path) {
    return !Path.empty() && Path.find('\0') == std::string::npos;
}

// A name for a new file beside the one it will replace; the create is
// exclusive, so a name that is taken is only tried again.
std::string TemporaryName() {
    static std::atomic<std::uint64_t> Counter{0};
    std::uint64_t Seed = 0;
    if (getrandom(&Seed, sizeof Seed, GRND_NONBLOCK) != sizeof Seed)
        Seed =
            static_cast<std::uint64_t>(getpid()) << 32 ^ static_cast<std::uint64_t>(time(nullptr));
    const std::uint64_t N = Seed ^ Counter.fetch_add(1) * 0x9E3779B97F4A7C15u;
    char Name[32];
    std::snprintf(Name, sizeof Name, ".extract-%016llx", static_cast<unsigned long long>(N));
    return Name;
}

// A new regular file Name in Dir, never through a link; exclusive while open.
int NewFileAt(int Dir, const char* Name) {
    const int Fd = openat(Dir, Name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (Fd >= 0 && flock(Fd, LOCK_EX | LOCK_NB) != 0) return Drop(Fd);
    return Fd;
}

// What stands at Name in Dir and may be replaced, judged without opening it
// for writing: the name itself, never what a link names, and a pipe or
// device is never opened at all. A folder, the file Keep names, a regular
// file the user may not write and one another stream holds are refused.
// Answers whether it may be replaced; Old gets a descriptor that holds the
// regular file's lock until it is replaced, Mode its permission bits (those
// of a new file for anything but a regular file).
bool MayReplace(int Dir, const char* Name, const struct stat& Keep, int& Old,
                std::optional<mode_t>& Mode) {
    struct stat St;
    if (fstatat(Dir, Name, &St, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(St.st_mode)) return false;
    if (St.st_dev == Keep.st_dev && St.st_ino == Keep.st_ino) return false;
    if (!S_ISREG(St.st_mode)) return true;
    if (faccessat(Dir, Name, W_OK, AT_EACCESS) != 0) return false;
    Mode = St.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID);
    // A file that cannot be read cannot be locked either; it is replaced.
    Old = openat(Dir, Name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (Old < 0) return errno == EACCES;
    struct stat Now;
    if (fstat(Old, &Now) != 0 || Now.st_ino != St.st_ino || Now.st_dev != St.st_dev ||
        flock(Old, LOCK_EX | LOCK_NB) != 0)
        Old = Drop(Old);
    return Old >= 0;
}

}  // namespace

// A created file: a new name, or a temporary beside Name that Finish renames
// over it. Dir is the folder both live in.
struct FileIo::Folder {
    int Fd;
};

struct FileIo::Target {
    int Fd = -1;
    int Dir = -1;
    int Old = -1;  // holds the lock of the file being replaced
    std::string Name, Temporary;

    ~Target() {
        if (Fd >= 0) close(Fd);
        if (!Temporary.empty()) unlinkat(Dir, Temporary.c_str(), 0);
        if (Old >= 0) close(Old);
        if (Dir >= 0) close(Dir);
    }
};

namespace {

// Creates Name in Dir (taking Dir over) as fmCreate describes: a new name
// directly, anything else that may be replaced through a temporary.
FileIo::Target* CreateAt(int Dir, const std::string& Name, FileIo::Handle Keep) {
    std::unique_ptr<FileIo::Target> T(new FileIo::Target);
    T->Dir = Dir;
    T->Name = Name;
    if (Dir < 0 || !Usable(Name)) return nullptr;
    // The common case: nothing at the name yet. A name that is gone again
    // before it is judged is tried once more.
    for (int Try = 0; Try < 2; ++Try) {
        T->Fd = NewFileAt(Dir, Name.c_str());
        if (T->Fd >= 0) return T.release();
        if (errno != EEXIST) return nullptr;
        struct stat KeepSt {};
        if (Keep == FileIo::NoHandle || fstat(static_cast<int>(Keep), &KeepSt) != 0) KeepSt = {};
        std::optional<mode_t> Mode;
        if (MayReplace(Dir, Name.c_str(), KeepSt, T->Old, Mode)) {
            for (int Clash = 0; Clash < 100 && T->Fd < 0; ++Clash) {
                T->Temporary = TemporaryName();
                T->Fd = NewFileAt(Dir, T->Temporary.c_str());
                if (T->Fd < 0 && errno != EEXIST) break;
            }
            if (T->Fd < 0) T->Temporary.clear();
            if (T->Fd < 0 || (Mode && fchmod(T->Fd, *Mode) != 0)) return nullptr;
            return T.release();
        }
        if (errno != ENOENT) return nullptr;
    }
    return nullptr;
}

// Steps from Dir into Piece, making it when Make; a link there is not
// followed. Answers the folder's descriptor, or -1.
int Enter(int Dir, const std::string& Piece, bool Make) {
    int Child = openat(Dir, Piece.c_str(), FolderFlags | O_NOFOLLOW);
    if (Child < 0 && errno == ENOENT && Make &&
        (mkdirat(Dir, Piece.c_str(), 0777) == 0 || errno == EEXIST))
        Child = openat(Dir, Piece.c_str(), FolderFlags | O_NOFOLLOW);
    return Child;
}

}  // namespace

// Sharing is modelled with advisory locks: an exclusive open takes an
// exclusive lock, every other open a shared one, both without waiting, so a
// file held open for reading cannot be replaced meanwhile. The open never
// waits: a pipe or a device is refused, as every other file that is not
// regular.
FileIo::Handle FileIo::Open(const String& FileName, std::uint16_t Mode) {
    const std::string Path = ToSystemPath(FileName);
    int Flags = O_RDONLY;
    if ((Mode & fmAccessMask) == fmOpenWrite) Flags = O_WRONLY;
    if ((Mode & fmAccessMask) == fmOpenReadWrite) Flags = O_RDWR;
    int Fd = Usable(Path) ? open(Path.c_str(), Flags | O_NONBLOCK | O_CLOEXEC) : -1;
    const int Lock = (Mode & fmShareMask) == fmShareExclusive ? LOCK_EX : LOCK_SH;
    struct stat St;
    if (Fd >= 0 && (fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode) || flock(Fd, Lock | LOCK_NB) != 0))
        Fd = Drop(Fd);
    return Fd < 0 ? NoHandle : Fd;
}

FileIo::Folder* FileIo::OpenFolder(const String& Dir) {
    const std::string Path = FolderToSystemPath(Dir);
    const int Fd = Usable(Path) ? open(Path.c_str(), FolderFlags) : -1;
    return Fd < 0 ? nullptr : new Folder{Fd};
}

void FileIo::CloseFolder(Folder* F) {
    close(F->Fd);
    delete F;
}

FileIo::Target* FileIo::Create(const String& FileName, Handle Keep) {
    const std::string Path = ToSystemPath(FileName);
    const std::size_t Slash = Path.rfind('/');
    const std::string Dir = Slash == std::string::npos ? "." : Path.substr(0, Slash + 1);
    const int Fd = Usable(Dir) ? open(Dir.c_str(), FolderFlags) : -1;
    return CreateAt(Fd, Path.substr(Slash == std::string::npos ? 0 : Slash + 1), Keep);
}

FileIo::Target* FileIo::CreateBelow(Folder* Base, const String& Name, Handle Keep) {
    const std::string Path = AnsiToUtf8(Name);
    if (Path.find('\0') != Path.npos) return nullptr;
    // The pieces between "\" are folders to make; inside a piece, the parts
    // in front of a "/" must exist already. The last part is the file. Dir
    // is the walk's own descriptor once it has left Base.
    int Dir = -1;
    std::size_t Start = 0;
    for (std::size_t End; (End = Path.find_first_of("\\/", Start)) != Path.npos; Start = End + 1) {
        if (End == Start) continue;
        const int Child =
            Enter(Dir < 0 ? Base->Fd : Dir, Path.substr(Start, End - Start), Path[End] == '\\');
        if (Dir >= 0) close(Dir);
        if (Child < 0) return nullptr;
        Dir = Child;
    }
    if (Dir < 0) Dir = fcntl(Base->Fd, F_DUPFD_CLOEXEC, 0);
    TestSeams::AfterWalk();
    return CreateAt(Dir, Path.substr(Start), Keep);
}

FileIo::Handle FileIo::HandleOf(const Target* T) { return T->Fd; }

FileIo::FinishResult FileIo::Finish(Target* T) {
    std::unique_ptr<Target> Owned(T);
    const int Fd = T->Fd;
    T->Fd = -1;
    if (close(Fd) != 0 || TestSeams::FailClose()) return FinishResult::CloseFailed;
    if (T->Temporary.empty()) return FinishResult::Done;
    if (renameat(T->Dir, T->Temporary.c_str(), T->Dir, T->Name.c_str()) != 0)
        return FinishResult::NameFailed;
    T->Temporary.clear();
    return FinishResult::Done;
}

void FileIo::Abandon(Target* T) { delete T; }

void FileIo::Close(Handle H) { close(static_cast<int>(H)); }

std::size_t FileIo::ReadAt(Handle H, char* Dst, std::size_t Count, std::int64_t Where) {
    std::size_t Done = 0;
    while (Done < Count) {
        const ssize_t N = pread(static_cast<int>(H), Dst + Done, Count - Done,
                                static_cast<off_t>(Where + static_cast<std::int64_t>(Done)));
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) break;
        Done += static_cast<std::size_t>(N);
    }
    return Done;
}

std::size_t FileIo::WriteAt(Handle H, const char* Src, std::size_t Count, std::int64_t Where) {
    std::size_t Done = 0;
    while (Done < Count) {
        const ssize_t N = pwrite(static_cast<int>(H), Src + Done, Count - Done,
                                 static_cast<off_t>(Where + static_cast<std::int64_t>(Done)));
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) break;
        Done += static_cast<std::size_t>(N);
    }
    return Done;
}

std::int64_t FileIo::SizeOf(Handle H) {
    struct stat St;
    if (fstat(static_cast<int>(H), &St) != 0) return 0;
    return static_cast<std::int64_t>(St.st_size);
}
