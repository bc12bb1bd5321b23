// The file primitives on Linux: descriptors, pread/pwrite, and advisory
// locks in place of share modes.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Classes.h"
#include "FileIo.h"

namespace {

// Share modes of the open mode word (bits 4 to 6).
constexpr std::uint16_t fmShareMask = 0x00F0;
constexpr std::uint16_t fmShareExclusive = 0x0010;
constexpr std::uint16_t fmAccessMask = 0x0003;

struct FileId {
    dev_t Dev;
    ino_t Ino;
};

int Drop(int Fd) {
    close(Fd);
    return -1;
}

// A new regular file at Path, never through a link; exclusive while open.
int NewFile(const char* Path) {
    const int Fd = open(Path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (Fd >= 0 && flock(Fd, LOCK_EX | LOCK_NB) != 0) return Drop(Fd);
    return Fd;
}

// Takes away whatever stands at Path and makes a new regular file there.
int ReplaceFile(const char* Path) {
    if (unlink(Path) != 0 && errno != ENOENT) return -1;
    return NewFile(Path);
}

bool IsSpecial(mode_t Mode) {
    return S_ISLNK(Mode) || S_ISFIFO(Mode) || S_ISSOCK(Mode) || S_ISCHR(Mode) || S_ISBLK(Mode);
}

// Opens Path as an empty file for reading and writing. A regular file with
// one link is emptied in place, so its permissions stay; a link, a special
// file or a file with further links is replaced by a new file, so nothing is
// ever written through a name to somewhere else, and nothing waits on a pipe
// or device (it is opened without blocking and judged by what the open
// descriptor is, never by a look-up before the open). A folder fails, and so
// does the file Keep names: the file being created is never emptied when it
// is that one. Answers the descriptor, or -1.
int CreateAt(const char* Path, const FileId* Keep) {
    // The common case: nothing at the name yet.
    int Fd = NewFile(Path);
    if (Fd >= 0 || errno != EEXIST) return Fd;
    Fd = open(Path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0) {
        // Gone meanwhile: made anew. A symbolic link refuses to be opened,
        // and so do sockets and devices without a driver.
        if (errno == ENOENT) return NewFile(Path);
        struct stat L;
        if (errno != EISDIR && lstat(Path, &L) == 0 && IsSpecial(L.st_mode))
            return ReplaceFile(Path);
        return -1;
    }
    struct stat St;
    if (fstat(Fd, &St) != 0) return Drop(Fd);
    if (Keep && St.st_dev == Keep->Dev && St.st_ino == Keep->Ino) return Drop(Fd);
    if (!S_ISREG(St.st_mode) || St.st_nlink > 1) {
        close(Fd);
        return ReplaceFile(Path);
    }
    // Emptied only once the lock is held, never while someone else has the
    // file open through this layer.
    if (flock(Fd, LOCK_EX | LOCK_NB) != 0 || (St.st_size != 0 && ftruncate(Fd, 0) != 0))
        return Drop(Fd);
    return Fd;
}

// A name that holds a NUL byte would reach the kernel cut short.
bool Usable(const std::string& Path) {
    return !Path.empty() && Path.find('\0') == std::string::npos;
}

}  // namespace

// Sharing is modelled with advisory locks: an exclusive open takes an
// exclusive lock, every other open a shared one, both without waiting, so a
// file held open for reading cannot be created (emptied) meanwhile.
FileIo::Handle FileIo::Open(const String& FileName, std::uint16_t Mode) {
    const std::string Path = ToSystemPath(FileName);
    int Flags = O_RDONLY;
    if ((Mode & fmAccessMask) == fmOpenWrite) Flags = O_WRONLY;
    if ((Mode & fmAccessMask) == fmOpenReadWrite) Flags = O_RDWR;
    int Fd = Usable(Path) ? open(Path.c_str(), Flags | O_CLOEXEC) : -1;
    const int Lock = (Mode & fmShareMask) == fmShareExclusive ? LOCK_EX : LOCK_SH;
    struct stat St;
    // A folder is not a file that can be opened.
    if (Fd >= 0 && (fstat(Fd, &St) != 0 || S_ISDIR(St.st_mode) || flock(Fd, Lock | LOCK_NB) != 0)) {
        close(Fd);
        Fd = -1;
    }
    return Fd < 0 ? NoHandle : Fd;
}

FileIo::Handle FileIo::Create(const String& FileName, Handle Keep) {
    const std::string Path = ToSystemPath(FileName);
    struct stat KeepSt;
    const bool HasKeep = Keep != NoHandle && fstat(static_cast<int>(Keep), &KeepSt) == 0;
    const FileId KeepId{HasKeep ? KeepSt.st_dev : 0, HasKeep ? KeepSt.st_ino : 0};
    const int Fd = Usable(Path) ? CreateAt(Path.c_str(), HasKeep ? &KeepId : nullptr) : -1;
    return Fd < 0 ? NoHandle : Fd;
}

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
