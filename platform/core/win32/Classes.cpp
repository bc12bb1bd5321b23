// The file primitives on Windows: handles with the open mode's share modes,
// positioned transfers through OVERLAPPED offsets, and creates below folders
// held open.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "FileIo.h"
#include "Paths.h"
#include "TestSeams.h"

namespace {

// Share modes of the open mode word (bits 4 to 6), as the system's share
// flags: compatibility and exclusive share nothing.
constexpr std::uint16_t fmShareMask = 0x00F0;
constexpr std::uint16_t fmShareDenyWrite = 0x0020;
constexpr std::uint16_t fmShareDenyRead = 0x0030;
constexpr std::uint16_t fmAccessMask = 0x0003;

DWORD ShareOf(std::uint16_t Mode) {
    switch (Mode & fmShareMask) {
        case fmShareDenyWrite:
            return FILE_SHARE_READ;
        case fmShareDenyRead:
            return FILE_SHARE_WRITE;
        case fmShareDenyNone:
            return FILE_SHARE_READ | FILE_SHARE_WRITE;
        default:
            return 0;
    }
}

DWORD AccessOf(std::uint16_t Mode) {
    switch (Mode & fmAccessMask) {
        case fmOpenWrite:
            return GENERIC_WRITE;
        case fmOpenReadWrite:
            return GENERIC_READ | GENERIC_WRITE;
        default:
            return GENERIC_READ;
    }
}

HANDLE Drop(HANDLE H) {
    CloseHandle(H);
    return INVALID_HANDLE_VALUE;
}

// Only a file on a disk is a file: a name that reached a pipe, a console or
// another device is refused.
HANDLE DiskFileOnly(HANDLE H) {
    if (H != INVALID_HANDLE_VALUE && GetFileType(H) != FILE_TYPE_DISK) return Drop(H);
    return H;
}

// A new file at Path, shared with no one while open. A link at the name
// counts as something there, and is not followed to make its target.
HANDLE NewFile(const std::string& Path) {
    return DiskFileOnly(CreateFileA(Path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                    CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

bool Exists(DWORD Err) { return Err == ERROR_FILE_EXISTS || Err == ERROR_ALREADY_EXISTS; }

// The path the system resolved for H, "" when it tells none.
std::string FinalPath(HANDLE H) {
    std::string Path(MAX_PATH, '\0');
    for (;;) {
        const DWORD N = GetFinalPathNameByHandleA(H, Path.data(), static_cast<DWORD>(Path.size()),
                                                  FILE_NAME_NORMALIZED);
        if (N == 0) return {};
        if (N < Path.size()) {
            Path.resize(N);
            if (!Path.empty() && Path.back() == '\\') Path.pop_back();
            return Path;
        }
        Path.resize(N);
    }
}

bool SameText(const std::string& A, const std::string& B) {
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, A.data(), static_cast<int>(A.size()),
                          B.data(), static_cast<int>(B.size())) == CSTR_EQUAL;
}

// A name for a new file beside the one it will replace; the create is
// exclusive, so a name that is taken is only tried again.
std::string TemporaryName() {
    static std::atomic<std::uint64_t> Counter{0};
    const std::uint64_t N = (std::uint64_t{GetCurrentProcessId()} << 32 ^ GetTickCount64()) ^
                            Counter.fetch_add(1) * 0x9E3779B97F4A7C15u;
    char Name[32];
    std::snprintf(Name, sizeof Name, ".extract-%016llx", static_cast<unsigned long long>(N));
    return Name;
}

bool SameFile(HANDLE A, HANDLE B) {
    BY_HANDLE_FILE_INFORMATION IA, IB;
    return A != INVALID_HANDLE_VALUE && B != INVALID_HANDLE_VALUE &&
           GetFileInformationByHandle(A, &IA) && GetFileInformationByHandle(B, &IB) &&
           IA.dwVolumeSerialNumber == IB.dwVolumeSerialNumber &&
           IA.nFileIndexHigh == IB.nFileIndexHigh && IA.nFileIndexLow == IB.nFileIndexLow;
}

}  // namespace

// A folder held open, its path as the program gave it (ending in "\") and
// as the system resolved it.
struct FileIo::Folder {
    HANDLE H = INVALID_HANDLE_VALUE;
    std::string Path, Final;
};

// A created file: a new name, or a temporary beside Path that Finish moves
// over it. Old holds what stood at Path against deletion and other opens
// until then; Chain holds the folders walked to it, so none of them can be
// renamed or replaced meanwhile.
struct FileIo::Target {
    HANDLE H = INVALID_HANDLE_VALUE;
    HANDLE Old = INVALID_HANDLE_VALUE;
    std::vector<HANDLE> Chain;
    std::string Path, Temporary;

    ~Target() {
        if (H != INVALID_HANDLE_VALUE) CloseHandle(H);
        if (!Temporary.empty()) DeleteFileA(Temporary.c_str());
        if (Old != INVALID_HANDLE_VALUE) CloseHandle(Old);
        for (HANDLE F : Chain) CloseHandle(F);
    }
};

namespace {

// Judges what stands at Path without opening it for writing or following a
// link to it: a folder, a read-only file, the file Keep has open and a file
// another program holds are refused. Answers whether it may be replaced; Old
// gets a handle that keeps others from opening or deleting it meanwhile.
bool MayReplace(const std::string& Path, HANDLE Keep, HANDLE& Old) {
    const DWORD Attributes = GetFileAttributesA(Path.c_str());
    if (Attributes != INVALID_FILE_ATTRIBUTES && !(Attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
        (Attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return false;
    Old =
        CreateFileA(Path.c_str(), DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // A link to nowhere or to a folder cannot be held; it is replaced all the same.
    if (Old == INVALID_HANDLE_VALUE) return GetLastError() != ERROR_SHARING_VIOLATION;
    BY_HANDLE_FILE_INFORMATION Info;
    if (!GetFileInformationByHandle(Old, &Info) || SameFile(Old, Keep) ||
        ((Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(Info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)))
        Old = Drop(Old);
    return Old != INVALID_HANDLE_VALUE;
}

// Creates Path as fmCreate describes: a new name directly, anything else
// that may be replaced through a temporary in the same folder. When Final is
// given, the file must turn out to be Final's file (the folder walked to, as
// the system resolved it), or it is removed again.
FileIo::Target* CreateAt(const std::string& Path, HANDLE Keep, std::vector<HANDLE> Chain,
                         const std::string* Final) {
    std::unique_ptr<FileIo::Target> T(new FileIo::Target);
    T->Chain = std::move(Chain);
    T->Path = Path;
    T->H = NewFile(Path);
    if (T->H == INVALID_HANDLE_VALUE) {
        if (!Exists(GetLastError()) || !MayReplace(Path, Keep, T->Old)) return nullptr;
        const std::size_t Cut = Path.find_last_of("\\/:") + 1;
        for (int Clash = 0; Clash < 100 && T->H == INVALID_HANDLE_VALUE; ++Clash) {
            T->Temporary = Path.substr(0, Cut) + TemporaryName();
            T->H = NewFile(T->Temporary);
            if (T->H == INVALID_HANDLE_VALUE && !Exists(GetLastError())) break;
        }
        if (T->H == INVALID_HANDLE_VALUE) {
            T->Temporary.clear();
            return nullptr;
        }
    }
    if (Final) {
        const std::string& Made = T->Temporary.empty() ? Path : T->Temporary;
        const std::string Name = Made.substr(Made.find_last_of("\\/") + 1);
        if (!SameText(FinalPath(T->H), *Final + "\\" + Name)) {
            // Made somewhere else: the new file is removed through its handle.
            FILE_DISPOSITION_INFO Gone{TRUE};
            SetFileInformationByHandle(T->H, FileDispositionInfo, &Gone, sizeof Gone);
            T->Temporary.clear();
            return nullptr;
        }
    }
    return T.release();
}

// Opens Piece inside the folder Path whose resolved path is Final, making it
// when missing and Make. It must be a folder of its own: not a reparse point
// and, as the system resolves it, Final's child of that name (a link Wine
// maps from the Unix side shows no reparse point, but resolves elsewhere).
// The handle shares no deletion, so the folder cannot be renamed while held.
HANDLE EnterFolder(const std::string& Path, std::string& Final, const std::string& Piece,
                   bool Make) {
    const auto Open = [&] {
        return CreateFileA((Path + Piece).c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    };
    if (!Win32Paths::IsSafeComponent(Piece)) return INVALID_HANDLE_VALUE;
    HANDLE H = Open();
    if (H == INVALID_HANDLE_VALUE && Make && GetLastError() == ERROR_FILE_NOT_FOUND &&
        (CreateDirectoryA((Path + Piece).c_str(), nullptr) ||
         GetLastError() == ERROR_ALREADY_EXISTS))
        H = Open();
    BY_HANDLE_FILE_INFORMATION Info;
    if (H == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(H, &Info) ||
        !(Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (Info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return H == INVALID_HANDLE_VALUE ? H : Drop(H);
    const std::string Resolved = FinalPath(H);
    if (Resolved.empty() || !SameText(Resolved, Final + "\\" + Piece)) return Drop(H);
    Final = Resolved;
    return H;
}

HANDLE AsHandle(FileIo::Handle H) { return reinterpret_cast<HANDLE>(H); }

FileIo::Handle FromHandle(HANDLE H) {
    return H == INVALID_HANDLE_VALUE ? FileIo::NoHandle : reinterpret_cast<FileIo::Handle>(H);
}

OVERLAPPED At(std::int64_t Where) {
    OVERLAPPED O{};
    O.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(Where) & 0xFFFFFFFFu);
    O.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(Where) >> 32);
    return O;
}

// Most bytes asked of one transfer call.
constexpr std::size_t MaxChunk = 1u << 30;

}  // namespace

FileIo::Handle FileIo::Open(const String& FileName, std::uint16_t Mode) {
    if (FileName.empty() || FileName.find('\0') != String::npos) return NoHandle;
    // A folder is not opened (no backup semantics), and only a disk file
    // is kept: reading a console or pipe would wait for input.
    return FromHandle(
        DiskFileOnly(CreateFileA(FileName.c_str(), AccessOf(Mode), ShareOf(Mode), nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
}

FileIo::Folder* FileIo::OpenFolder(const String& Dir) {
    if (Dir.empty() || Dir.find('\0') != String::npos) return nullptr;
    std::unique_ptr<Folder> F(new Folder);
    F->H = CreateFileA(Dir.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (F->H == INVALID_HANDLE_VALUE) return nullptr;
    F->Path = Dir;
    if (F->Path.back() != '\\' && F->Path.back() != '/' && F->Path.back() != ':') F->Path += '\\';
    F->Final = FinalPath(F->H);
    BY_HANDLE_FILE_INFORMATION Info;
    if (F->Final.empty() || !GetFileInformationByHandle(F->H, &Info) ||
        !(Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(F->H);
        return nullptr;
    }
    return F.release();
}

void FileIo::CloseFolder(Folder* F) {
    CloseHandle(F->H);
    delete F;
}

FileIo::Target* FileIo::Create(const String& FileName, Handle Keep) {
    // A device name or a name Win32 would rewrite is never created.
    if (!Win32Paths::IsSafePath(FileName)) return nullptr;
    return CreateAt(FileName, Keep == NoHandle ? INVALID_HANDLE_VALUE : AsHandle(Keep), {},
                    nullptr);
}

FileIo::Target* FileIo::CreateBelow(Folder* Base, const String& Name, Handle Keep) {
    if (!Win32Paths::IsSafePath(Base->Path + Name)) return nullptr;
    // The pieces between "\" are folders to make; inside a piece, the parts
    // in front of a "/" must exist already. The last part is the file.
    std::vector<HANDLE> Chain;
    std::string Path = Base->Path, Final = Base->Final;
    std::size_t Start = 0;
    for (std::size_t End; (End = Name.find_first_of("\\/", Start)) != Name.npos; Start = End + 1) {
        if (End == Start) continue;
        const std::string Piece = Name.substr(Start, End - Start);
        const HANDLE H = EnterFolder(Path, Final, Piece, Name[End] == '\\');
        if (H == INVALID_HANDLE_VALUE) {
            for (HANDLE F : Chain) CloseHandle(F);
            return nullptr;
        }
        Chain.push_back(H);
        Path += Piece + "\\";
    }
    TestSeams::AfterWalk();
    return CreateAt(Path + Name.substr(Start),
                    Keep == NoHandle ? INVALID_HANDLE_VALUE : AsHandle(Keep), std::move(Chain),
                    &Final);
}

FileIo::Handle FileIo::HandleOf(const Target* T) { return FromHandle(T->H); }

FileIo::FinishResult FileIo::Finish(Target* T) {
    std::unique_ptr<Target> Owned(T);
    const HANDLE H = T->H;
    T->H = INVALID_HANDLE_VALUE;
    if (!CloseHandle(H) || TestSeams::FailClose()) return FinishResult::CloseFailed;
    if (T->Temporary.empty()) return FinishResult::Done;
    if (T->Old != INVALID_HANDLE_VALUE) CloseHandle(T->Old);
    T->Old = INVALID_HANDLE_VALUE;
    // Moving replaces the name itself, never what a link there names.
    if (!MoveFileExA(T->Temporary.c_str(), T->Path.c_str(), MOVEFILE_REPLACE_EXISTING))
        return FinishResult::NameFailed;
    T->Temporary.clear();
    return FinishResult::Done;
}

void FileIo::Abandon(Target* T) { delete T; }

void FileIo::Close(Handle H) { CloseHandle(AsHandle(H)); }

std::size_t FileIo::ReadAt(Handle H, char* Dst, std::size_t Count, std::int64_t Where) {
    std::size_t Done = 0;
    while (Done < Count) {
        OVERLAPPED O = At(Where + static_cast<std::int64_t>(Done));
        DWORD N = 0;
        const DWORD Want = static_cast<DWORD>(std::min(Count - Done, MaxChunk));
        if (!ReadFile(AsHandle(H), Dst + Done, Want, &N, &O) || N == 0) break;
        Done += N;
    }
    return Done;
}

std::size_t FileIo::WriteAt(Handle H, const char* Src, std::size_t Count, std::int64_t Where) {
    std::size_t Done = 0;
    while (Done < Count) {
        OVERLAPPED O = At(Where + static_cast<std::int64_t>(Done));
        DWORD N = 0;
        const DWORD Want = static_cast<DWORD>(std::min(Count - Done, MaxChunk));
        if (!WriteFile(AsHandle(H), Src + Done, Want, &N, &O) || N == 0) break;
        Done += N;
    }
    return Done;
}

std::int64_t FileIo::SizeOf(Handle H) {
    LARGE_INTEGER Size;
    if (!GetFileSizeEx(AsHandle(H), &Size)) return 0;
    return Size.QuadPart;
}
