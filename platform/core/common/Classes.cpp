// TComponent, and TFileStream's buffering and positioning; the file
// primitives under it are the system's (FileIo.h).
#include "Classes.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "FileIo.h"

// ---------------------------------------------------------------- TComponent

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
    // Registering with the owner is what lets the owner's destructor delete this component later.
    if (FOwner) FOwner->FComponents.push_back(this);
}

// Children are deleted newest first, then this component leaves its own owner's list.
TComponent::~TComponent() {
    // Owned components go first, the last one inserted before the others.
    while (!FComponents.empty()) {
        TComponent* C = FComponents.back();
        FComponents.pop_back();
        // With FOwner cleared, the child's destructor does not call Remove on this list, from
        // which it was already popped.
        C->FOwner = nullptr;
        delete C;
    }
    // Without this the owner would keep a dangling pointer and delete this component a second
    // time.
    if (FOwner) FOwner->Remove(this);
}

// Only the first entry equal to C is erased; a C that is not in the list is ignored.
void TComponent::Remove(TComponent* C) {
    const auto It = std::find(FComponents.begin(), FComponents.end(), C);
    if (It != FComponents.end()) FComponents.erase(It);
}

namespace {

// The largest read-ahead buffer; reads that need at least the buffer's size go straight into the
// caller's memory.
constexpr std::size_t ReadBufferSize = 64 * 1024;

}  // namespace

// ------------------------------------------------------------ TTargetFolder

TTargetFolder::TTargetFolder(const String& Dir) : FFolder(nullptr), FPath(Dir) {
    // An empty Dir raises here, so FPath is never empty when its last character is checked below.
    ForceDirectories(Dir);
    // A folder that cannot be opened leaves FFolder null, and every stream created below it then
    // raises EFCreateError.
    FFolder = FileIo::OpenFolder(Dir);
    // A separator is appended so that Path() + Name is a full name: "C:\Out" becomes "C:\Out\",
    // while "C:" and "C:\Out\" stay as they are.
    if (FPath.back() != '\\' && FPath.back() != ':') FPath += '\\';
}

TTargetFolder::~TTargetFolder() {
    if (FFolder) FileIo::CloseFolder(FFolder);
}

// --------------------------------------------------------------- TFileStream

// The file and a read-ahead buffer. The caller's position is Pos; the file's
// own position is never used (every transfer names its position), so the
// buffer can serve reads without anything seen from outside changing. A
// created file is also a Target until it is finished.
struct TFileStream::Impl {
    FileIo::Handle H = FileIo::NoHandle;
    // While this is set, H belongs to the Target, so the Target is abandoned rather than H being
    // closed.
    FileIo::Target* Created = nullptr;
    std::int64_t Pos = 0;
    std::unique_ptr<char[]> Buffer;  // made on the first small read
    std::size_t BufSize = ReadBufferSize;
    std::int64_t BufStart = 0;  // file position of Buffer[0]
    std::size_t BufLen = 0;     // valid bytes in Buffer

    ~Impl() {
        if (Created)
            FileIo::Abandon(Created);
        else if (H != FileIo::NoHandle)
            FileIo::Close(H);
    }
};

TFileStream::TFileStream(const String& FileName, std::uint16_t Mode, const TFileStream* Keep)
    : FImpl(new Impl), FFileName(FileName) {
    // The destructor does not run when a constructor throws, so Guard frees FImpl on every throw
    // until it is released.
    std::unique_ptr<Impl> Guard(FImpl);
    if (Mode == fmCreate) {
        // Passing Keep's handle means a stream cannot create over the very file Keep is reading.
        Created(FileIo::Create(FileName, Keep ? Keep->FImpl->H : FileIo::NoHandle));
    } else {
        FImpl->H = FileIo::Open(FileName, Mode);
        if (FImpl->H == FileIo::NoHandle)
            throw EFOpenError(FmtPath(SysConst::SFOpenError, FileName));
        // No need for a buffer much larger than the file.
        const std::int64_t Size = FileIo::SizeOf(FImpl->H);
        // A 10000-byte file gets a 10000-byte buffer and a 100-byte file gets 4096. A size of 64
        // KiB or more, like anything at least that large, keeps 64 KiB.
        if (Size >= 0 && Size < static_cast<std::int64_t>(ReadBufferSize))
            FImpl->BufSize = std::max<std::size_t>(static_cast<std::size_t>(Size), 4096);
    }
    Guard.release();
}

TFileStream::TFileStream(TTargetFolder& Folder, const String& Name, const TFileStream* Keep)
    : FImpl(new Impl), FFileName(Folder.Path() + Name) {
    std::unique_ptr<Impl> Guard(FImpl);
    FileIo::Target* T = nullptr;
    if (Folder.FFolder)
        T = FileIo::CreateBelow(Folder.FFolder, Name, Keep ? Keep->FImpl->H : FileIo::NoHandle);
    Created(T);
    Guard.release();
}

void TFileStream::Created(FileIo::Target* T) {
    if (!T) throw EFCreateError(FmtPath(SysConst::SFCreateError, FFileName));
    FImpl->Created = T;
    FImpl->H = FileIo::HandleOf(T);
}

TFileStream::~TFileStream() { delete FImpl; }

// Created and H are cleared first, so the destructor neither closes nor abandons again whatever
// FileIo::Finish answers. A second call, or a call on an opened file, does nothing.
void TFileStream::Finish() {
    Impl& F = *FImpl;
    if (!F.Created) return;
    FileIo::Target* T = F.Created;
    F.Created = nullptr;
    F.H = FileIo::NoHandle;
    switch (FileIo::Finish(T)) {
        case FileIo::FinishResult::Done:
            return;
        case FileIo::FinishResult::CloseFailed:
            throw EWriteError(SysConst::SWriteError);
        case FileIo::FinishResult::NameFailed:
            throw EFCreateError(FmtPath(SysConst::SFCreateError, FFileName));
    }
}

// Example with BufSize 4096, BufStart 0, BufLen 4096, Pos 4000 and Count 200. The buffer gives 96
// bytes, and the remaining 104 are below BufSize. The buffer is refilled from 4096 and 104 bytes
// are copied, leaving Pos at 4200.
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
            Done += FileIo::ReadAt(F.H, Dst + Done, Rest, At);
        } else {
            if (!F.Buffer) F.Buffer.reset(new char[F.BufSize]);
            F.BufStart = At;
            // Near the end of the file BufLen falls short of BufSize, so the read returns fewer
            // bytes than asked.
            F.BufLen = FileIo::ReadAt(F.H, F.Buffer.get(), F.BufSize, At);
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
    // Emptying the buffer makes later reads fetch the written bytes from the file instead of stale
    // ones.
    F.BufLen = 0;  // what was read ahead may be overwritten now
    const std::size_t Done = FileIo::WriteAt(F.H, static_cast<const char*>(Buffer),
                                             static_cast<std::size_t>(Count), F.Pos);
    F.Pos += static_cast<std::int64_t>(Done);
    return static_cast<std::int32_t>(Done);
}

// soBeginning keeps Base at 0. A target before 0 leaves Pos unchanged, while one past the end is
// accepted.
std::int32_t TFileStream::Seek(std::int32_t Offset, TSeekOrigin Origin) {
    Impl& F = *FImpl;
    std::int64_t Base = 0;
    if (Origin == soCurrent) Base = F.Pos;
    if (Origin == soEnd) Base = FileIo::SizeOf(F.H);
    const std::int64_t Target = Base + Offset;
    if (Target >= 0) F.Pos = Target;
    return static_cast<std::int32_t>(F.Pos);
}

std::int32_t TFileStream::Position() { return static_cast<std::int32_t>(FImpl->Pos); }

std::int64_t TFileStream::Size64() { return FileIo::SizeOf(FImpl->H); }

// A file of 2 GiB or more does not fit the 32-bit result; Size64 gives the full length.
std::int32_t TFileStream::Size() { return static_cast<std::int32_t>(FileIo::SizeOf(FImpl->H)); }

std::int32_t TFileStream::CopyFrom(TFileStream& Source, std::int32_t Count) {
    if (Count <= 0) return 0;
    // A bounded buffer that lives for this copy only.
    constexpr std::int32_t MaxBufSize = 0xF000;
    // Example: a Count of 100000 gets a 61440-byte buffer and copies in two rounds, of 61440 and
    // 38560 bytes.
    const std::int32_t BufSize = std::min(Count, MaxBufSize);
    std::unique_ptr<char[]> Buffer(new char[static_cast<std::size_t>(BufSize)]);
    std::int32_t Left = Count;
    while (Left > 0) {
        const std::int32_t N = std::min(Left, BufSize);
        // A short read or write raises, and whatever was already written stays in the target.
        if (Source.Read(Buffer.get(), N) != N) throw EReadError(SysConst::SReadError);
        if (Write(Buffer.get(), N) != N) throw EWriteError(SysConst::SWriteError);
        Left -= N;
    }
    return Count;
}
