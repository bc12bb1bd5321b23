#include "Classes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

// ---------------------------------------------------------------- TComponent

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
    if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
    // Owned components go first, the last one inserted before the others.
    while (!FComponents.empty()) {
        TComponent* C = FComponents.back();
        FComponents.pop_back();
        C->FOwner = nullptr;
        delete C;
    }
    if (FOwner) FOwner->Remove(this);
}

void TComponent::Remove(TComponent* C) {
    const auto It = std::find(FComponents.begin(), FComponents.end(), C);
    if (It != FComponents.end()) FComponents.erase(It);
}

// --------------------------------------------------------------- TFileStream

namespace {

// Share modes of the open mode word (bits 4 to 6).
constexpr std::uint16_t fmShareMask = 0x00F0;
constexpr std::uint16_t fmShareExclusive = 0x0010;
constexpr std::uint16_t fmAccessMask = 0x0003;

constexpr std::size_t ReadBufferSize = 64 * 1024;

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
int CreateFile(const char* Path, const FileId* Keep) {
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

}  // namespace

// The file and a read-ahead buffer. The caller's position is Pos; the file
// descriptor's own offset is never used (every transfer names its position),
// so the buffer can serve reads without anything seen from outside changing.
struct TFileStream::Impl {
    int Fd = -1;
    std::int64_t Pos = 0;
    std::unique_ptr<char[]> Buffer;  // made on the first small read
    std::size_t BufSize = ReadBufferSize;
    std::int64_t BufStart = 0;  // file position of Buffer[0]
    std::size_t BufLen = 0;     // valid bytes in Buffer

    ~Impl() {
        if (Fd >= 0) close(Fd);
    }

    // Reads up to Count bytes at Where straight from the file; stops early only
    // at the end of the file or on an error.
    std::size_t ReadAt(char* Dst, std::size_t Count, std::int64_t Where) const {
        std::size_t Done = 0;
        while (Done < Count) {
            const ssize_t N = pread(Fd, Dst + Done, Count - Done,
                                    static_cast<off_t>(Where + static_cast<std::int64_t>(Done)));
            if (N < 0 && errno == EINTR) continue;
            if (N <= 0) break;
            Done += static_cast<std::size_t>(N);
        }
        return Done;
    }
};

TFileStream::TFileStream(const String& FileName, std::uint16_t Mode, const TFileStream* Keep)
    : FImpl(new Impl), FFileName(FileName) {
    std::unique_ptr<Impl> Guard(FImpl);
    const std::string Path = ToSystemPath(FileName);
    // A name that holds a NUL byte would reach the kernel cut short.
    const bool Usable = !Path.empty() && Path.find('\0') == std::string::npos;
    // Sharing is modelled with advisory locks: an exclusive open takes an
    // exclusive lock, every other open a shared one, both without waiting, so
    // a file held open for reading cannot be created (emptied) meanwhile.
    if (Mode == fmCreate) {
        struct stat KeepSt;
        const bool HasKeep = Keep && fstat(Keep->FImpl->Fd, &KeepSt) == 0;
        const FileId KeepId{HasKeep ? KeepSt.st_dev : 0, HasKeep ? KeepSt.st_ino : 0};
        const int Fd = Usable ? CreateFile(Path.c_str(), HasKeep ? &KeepId : nullptr) : -1;
        if (Fd < 0) throw EFCreateError(FmtPath(SysConst::SFCreateError, FileName));
        FImpl->Fd = Fd;
    } else {
        int Flags = O_RDONLY;
        if ((Mode & fmAccessMask) == fmOpenWrite) Flags = O_WRONLY;
        if ((Mode & fmAccessMask) == fmOpenReadWrite) Flags = O_RDWR;
        int Fd = Usable ? open(Path.c_str(), Flags | O_CLOEXEC) : -1;
        const int Lock = (Mode & fmShareMask) == fmShareExclusive ? LOCK_EX : LOCK_SH;
        struct stat St;
        // A folder is not a file that can be opened.
        if (Fd >= 0 &&
            (fstat(Fd, &St) != 0 || S_ISDIR(St.st_mode) || flock(Fd, Lock | LOCK_NB) != 0)) {
            close(Fd);
            Fd = -1;
        }
        if (Fd < 0) throw EFOpenError(FmtPath(SysConst::SFOpenError, FileName));
        FImpl->Fd = Fd;
        // No need for a buffer much larger than the file.
        if (St.st_size >= 0 && St.st_size < static_cast<off_t>(ReadBufferSize))
            FImpl->BufSize = std::max<std::size_t>(static_cast<std::size_t>(St.st_size), 4096);
    }
    Guard.release();
}

TFileStream::~TFileStream() { delete FImpl; }

std::int32_t TFileStream::Read(void* Buffer, std::int32_t Count) {
    if (Count <= 0) return 0;
    Impl& F = *FImpl;
    char* Dst = static_cast<char*>(Buffer);
    const std::size_t Want = static_cast<std::size_t>(Count);
    std::size_t Done = 0;
    // What the buffer holds at the position.
    if (F.Pos >= F.BufStart && F.Pos < F.BufStart + static_cast<std::int64_t>(F.BufLen)) {
        const std::size_t From = static_cast<std::size_t>(F.Pos - F.BufStart);
        Done = std::min(Want, F.BufLen - From);
        std::memcpy(Dst, F.Buffer.get() + From, Done);
    }
    if (Done < Want) {
        const std::int64_t At = F.Pos + static_cast<std::int64_t>(Done);
        const std::size_t Rest = Want - Done;
        if (Rest >= F.BufSize) {
            Done += F.ReadAt(Dst + Done, Rest, At);
        } else {
            if (!F.Buffer) F.Buffer.reset(new char[F.BufSize]);
            F.BufStart = At;
            F.BufLen = F.ReadAt(F.Buffer.get(), F.BufSize, At);
            const std::size_t More = std::min(Rest, F.BufLen);
            std::memcpy(Dst + Done, F.Buffer.get(), More);
            Done += More;
        }
    }
    F.Pos += static_cast<std::int64_t>(Done);
    return static_cast<std::int32_t>(Done);
}

std::int32_t TFileStream::Write(const void* Buffer, std::int32_t Count) {
    if (Count <= 0) return 0;
    Impl& F = *FImpl;
    F.BufLen = 0;  // what was read ahead may be overwritten now
    const char* Src = static_cast<const char*>(Buffer);
    std::size_t Done = 0;
    const std::size_t Want = static_cast<std::size_t>(Count);
    while (Done < Want) {
        const ssize_t N = pwrite(F.Fd, Src + Done, Want - Done,
                                 static_cast<off_t>(F.Pos + static_cast<std::int64_t>(Done)));
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) break;
        Done += static_cast<std::size_t>(N);
    }
    F.Pos += static_cast<std::int64_t>(Done);
    return static_cast<std::int32_t>(Done);
}

std::int32_t TFileStream::Seek(std::int32_t Offset, TSeekOrigin Origin) {
    Impl& F = *FImpl;
    std::int64_t Base = 0;
    if (Origin == soCurrent) Base = F.Pos;
    if (Origin == soEnd) {
        struct stat St;
        Base = fstat(F.Fd, &St) == 0 ? static_cast<std::int64_t>(St.st_size) : 0;
    }
    const std::int64_t Target = Base + Offset;
    if (Target >= 0) F.Pos = Target;
    return static_cast<std::int32_t>(F.Pos);
}

std::int32_t TFileStream::Position() { return static_cast<std::int32_t>(FImpl->Pos); }

std::int64_t TFileStream::Size64() {
    struct stat St;
    if (fstat(FImpl->Fd, &St) != 0) return 0;
    return static_cast<std::int64_t>(St.st_size);
}

std::int32_t TFileStream::Size() {
    struct stat St;
    if (fstat(FImpl->Fd, &St) != 0) return 0;
    return static_cast<std::int32_t>(St.st_size);
}

std::int32_t TFileStream::CopyFrom(TFileStream& Source, std::int32_t Count) {
    if (Count <= 0) return 0;
    // A bounded buffer that lives for this copy only.
    constexpr std::int32_t MaxBufSize = 0xF000;
    const std::int32_t BufSize = std::min(Count, MaxBufSize);
    std::unique_ptr<char[]> Buffer(new char[static_cast<std::size_t>(BufSize)]);
    std::int32_t Left = Count;
    while (Left > 0) {
        const std::int32_t N = std::min(Left, BufSize);
        if (Source.Read(Buffer.get(), N) != N) throw EReadError(SysConst::SReadError);
        if (Write(Buffer.get(), N) != N) throw EWriteError(SysConst::SWriteError);
        Left -= N;
    }
    return Count;
}
