// The file primitives on Windows: handles with the open mode's share modes,
// and positioned transfers through OVERLAPPED offsets.
#include <algorithm>

#include "Classes.h"
#include "FileIo.h"
#include "Paths.h"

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
HANDLE NewFile(const char* Path) {
    return DiskFileOnly(CreateFileA(Path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// Takes away whatever stands at Path (a link to a folder is taken away as a
// folder, the folder it names is left) and makes a new file there.
HANDLE ReplaceAt(const char* Path, bool Folder) {
    if (!(Folder ? RemoveDirectoryA(Path) : DeleteFileA(Path)) &&
        GetLastError() != ERROR_FILE_NOT_FOUND)
        return INVALID_HANDLE_VALUE;
    return NewFile(Path);
}

// Opens Path as an empty file for reading and writing, never writing through
// the name to somewhere else: a plain file on disk with one link is emptied
// in place; a link (any reparse point) or a file with further links is
// deleted and made anew; a folder fails; so does the file that Keep has open
// (same volume and file index, however the name spells it), which is left
// as it is. What stands at the name is judged by the open handle, opened
// without following a link and without truncating.
HANDLE CreateAt(const char* Path, HANDLE Keep) {
    HANDLE H = NewFile(Path);
    if (H != INVALID_HANDLE_VALUE) return H;
    const DWORD Err = GetLastError();
    if (Err != ERROR_FILE_EXISTS && Err != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
    H = CreateFileA(Path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (H == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND) return NewFile(Path);  // gone meanwhile
        // A folder refuses to be opened as a file; a link to a folder is
        // replaced, a folder itself is not.
        const DWORD Attributes = GetFileAttributesA(Path);
        if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return ReplaceAt(Path, (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
        return INVALID_HANDLE_VALUE;
    }
    BY_HANDLE_FILE_INFORMATION Info;
    if (GetFileType(H) != FILE_TYPE_DISK || !GetFileInformationByHandle(H, &Info)) return Drop(H);
    BY_HANDLE_FILE_INFORMATION KeepInfo;
    if (Keep != INVALID_HANDLE_VALUE && GetFileInformationByHandle(Keep, &KeepInfo) &&
        KeepInfo.dwVolumeSerialNumber == Info.dwVolumeSerialNumber &&
        KeepInfo.nFileIndexHigh == Info.nFileIndexHigh &&
        KeepInfo.nFileIndexLow == Info.nFileIndexLow)
        return Drop(H);
    if (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return Drop(H);
    if ((Info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || Info.nNumberOfLinks > 1) {
        CloseHandle(H);
        return ReplaceAt(Path, false);
    }
    LARGE_INTEGER Zero{};
    if (!SetFilePointerEx(H, Zero, nullptr, FILE_BEGIN) || !SetEndOfFile(H)) return Drop(H);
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

FileIo::Handle FileIo::Create(const String& FileName, Handle Keep) {
    // A device name or a name Win32 would rewrite is never created.
    if (!Win32Paths::IsSafePath(FileName)) return NoHandle;
    return FromHandle(
        CreateAt(FileName.c_str(), Keep == NoHandle ? INVALID_HANDLE_VALUE : AsHandle(Keep)));
}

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
