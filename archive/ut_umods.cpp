#include "ut_umods.h"

#include <limits>
#include <new>
#include <optional>
#include <stdexcept>

namespace {

constexpr std::uint32_t UMODSignature = 0x9FE3C5A3u;
constexpr std::uint32_t UMODVersion = 1;
constexpr std::int32_t TrailerSize = 20;
// Where each little-endian word of the trailer sits.
constexpr int TrailerSignatureAt = 0;
constexpr int TrailerDirOffsetAt = 4;
constexpr int TrailerFileSizeAt = 8;
constexpr int TrailerVersionAt = 12;
constexpr int TrailerExtraAt = 16;

// Sizes used to judge a directory before anything is allocated for it: a
// record counts as a name reference and three 32-bit words, and an entry takes
// at least one byte of name length and three words in the file.
constexpr std::int32_t RecordSize = 16;
constexpr std::int64_t MinEntrySize = 1 + 3 * 4;

const char* const SNotUMOD = "File is not an UMOD.";
const char* const SUnknownVersion = "Unknown UMOD version.";
const char* const SSizeMismatch = "UMOD file is corrupt (size does not match).";
const char* const SDirectoryTruncated = "Directory runs past the end of the file";

std::uint32_t GetLE32(const unsigned char* P) {
    return static_cast<std::uint32_t>(P[0]) | static_cast<std::uint32_t>(P[1]) << 8 |
           static_cast<std::uint32_t>(P[2]) << 16 | static_cast<std::uint32_t>(P[3]) << 24;
}

// The message a failure carries into the wrapped form.
String FailureText(const std::exception& E) {
    if (const auto* X = dynamic_cast<const Exception*>(&E)) return X->Message();
    if (dynamic_cast<const std::bad_alloc*>(&E) || dynamic_cast<const std::length_error*>(&E))
        return SysConst::SOutOfMemory;
    return E.what();
}

Exception Wrapped(const char* Prefix, const std::exception& E, const char* Suffix) {
    return Exception(Prefix + FailureText(E) + Suffix);
}

void ReadExactly(TFileStream& Stream, void* Buffer, std::int32_t Count) {
    if (Stream.Read(Buffer, Count) != Count) throw Exception(SDirectoryTruncated);
}

std::int32_t ReadInt32(TFileStream& Stream) {
    unsigned char Raw[4];
    ReadExactly(Stream, Raw, 4);
    return static_cast<std::int32_t>(GetLE32(Raw));
}

// Bytes between the stream's position and the end of a file of Size bytes.
std::int64_t BytesLeft(TFileStream& Stream, std::int64_t Size) { return Size - Stream.Position(); }

// A stored name must be a path below the folder it is extracted to.
bool IsRelativePath(const String& Name) {
    if (!Name.empty() && (Name[0] == '\\' || Name[0] == '/')) return false;
    if (Name.find(':') != String::npos) return false;
    std::size_t Start = 0;
    for (;;) {
        const std::size_t End = Name.find_first_of("\\/", Start);
        const std::size_t Len = (End == String::npos ? Name.size() : End) - Start;
        if (Len == 2 && Name.compare(Start, 2, "..") == 0) return false;
        if (End == String::npos) return true;
        Start = End + 1;
    }
}

// Refuses an entry that cannot be extracted safely; nothing is written for it.
void CheckEntry(const TUMODFileData& Entry) {
    if (!IsRelativePath(Entry.FileName))
        throw Exception("Stored name '" + Entry.FileName + "' is not a relative path");
    if (Entry.Offset < 0)
        throw Exception("Stored file '" + Entry.FileName + "' has a negative offset");
    if (Entry.Length < 0)
        throw Exception("Stored file '" + Entry.FileName + "' has a negative length");
}

// Writes one entry's data to Name below Folder, made when missing. The entry
// must lie inside the archive before anything is made for it, and the
// target only takes the place of what stood at its name once every byte is
// written and the file is closed. The archive itself is never the target:
// its create fails instead.
void ExtractEntry(TFileStream& Archive, const TUMODFileData& Entry,
                  std::optional<TTargetFolder>& Folder, const String& Base, const String& Name) {
    CheckEntry(Entry);
    if (std::int64_t{Entry.Offset} + Entry.Length > Archive.Size64())
        throw EReadError(SysConst::SReadError);
    Archive.Seek(Entry.Offset, soBeginning);
    if (!Folder) Folder.emplace(Base);
    TFileStream Out(*Folder, Name, &Archive);
    if (Entry.Length > 0) Out.CopyFrom(Archive, Entry.Length);
    Out.Finish();
}

}  // namespace

std::int32_t TUMOD::ReadIndex(TFileStream& Stream) {
    unsigned char B[5] = {};
    ReadExactly(Stream, &B[0], 1);
    if (B[0] & 0x40) {
        ReadExactly(Stream, &B[1], 1);
        if (B[1] & 0x80) {
            ReadExactly(Stream, &B[2], 1);
            if (B[2] & 0x80) {
                ReadExactly(Stream, &B[3], 1);
                if (B[3] & 0x80) ReadExactly(Stream, &B[4], 1);
            }
        }
    }
    const std::uint32_t Magnitude = (B[0] & 0x3Fu) | (B[1] & 0x7Fu) << 6 | (B[2] & 0x7Fu) << 13 |
                                    (B[3] & 0x7Fu) << 20 | static_cast<std::uint32_t>(B[4]) << 27;
    return static_cast<std::int32_t>((B[0] & 0x80) ? 0u - Magnitude : Magnitude);
}

void TUMOD::LoadFromFile(const String& FileName) {
    ArchivePath = FileName;
    Files = {};
    Trailer = TUMODTrailer{};

    TFileStream Stream(ArchivePath, fmOpenRead | fmShareDenyNone);

    // A file shorter than the trailer cannot be positioned before its start,
    // so the trailer is then read from the first byte on.
    unsigned char Raw[TrailerSize] = {};
    Stream.Seek(-TrailerSize, soEnd);
    Stream.Read(Raw, TrailerSize);
    Trailer.Signature = GetLE32(Raw + TrailerSignatureAt);
    Trailer.DirOffset = static_cast<std::int32_t>(GetLE32(Raw + TrailerDirOffsetAt));
    Trailer.FileSize = static_cast<std::int32_t>(GetLE32(Raw + TrailerFileSizeAt));
    Trailer.Version = GetLE32(Raw + TrailerVersionAt);
    Trailer.Extra = GetLE32(Raw + TrailerExtraAt);

    if (Trailer.Signature != UMODSignature) throw Exception(SNotUMOD);
    if (Trailer.Version != UMODVersion) throw Exception(SUnknownVersion);
    // Taken whole: a file of 4 GiB and 81 bytes is not one of 81 bytes.
    const std::int64_t Size = Stream.Size64();
    if (Size != Trailer.FileSize) throw Exception(SSizeMismatch);

    try {
        Stream.Seek(Trailer.DirOffset, soBeginning);
        const std::int32_t Count = ReadIndex(Stream);
        if (Count < 0 || Count > std::numeric_limits<std::int32_t>::max() / RecordSize)
            throw ERangeError(SysConst::SRangeError);
        if (Count * MinEntrySize > BytesLeft(Stream, Size)) throw Exception(SDirectoryTruncated);
        Files.resize(static_cast<std::size_t>(Count));

        for (TUMODFileData& Entry : Files) {
            const std::int32_t NameLength = ReadIndex(Stream);
            if (NameLength > 0) {
                if (NameLength > BytesLeft(Stream, Size)) throw Exception(SDirectoryTruncated);
                Entry.FileName.resize(static_cast<std::size_t>(NameLength));
                ReadExactly(Stream, Entry.FileName.data(), NameLength);
                // The last name byte is the terminator, whatever its value.
                Entry.FileName.resize(static_cast<std::size_t>(NameLength - 1));
            }
            Entry.Offset = ReadInt32(Stream);
            Entry.Length = ReadInt32(Stream);
            Entry.Flags = static_cast<std::uint32_t>(ReadInt32(Stream));
        }
    } catch (const std::exception& E) {
        throw Wrapped("Error \"", E, "\" reading UMOD directory.");
    }
}

std::int32_t TUMOD::GetCount() { return static_cast<std::int32_t>(Files.size()); }

// Entry Index, or the list's range error.
const TUMODFileData& TUMOD::Entry(std::int32_t Index) const {
    if (Index < 0 || static_cast<std::size_t>(Index) >= Files.size())
        throw EListError(FmtInt(SysConst::SListIndexError, Index));
    return Files[static_cast<std::size_t>(Index)];
}

String TUMOD::GetFileName(std::int32_t Index) { return Entry(Index).FileName; }

void TUMOD::ExtractFile(std::int32_t Index, const String& Target) {
    TFileStream Archive(ArchivePath, fmOpenRead | fmShareDenyNone);
    try {
        const TUMODFileData& Data = Entry(Index);
        // The folder the caller named, and below it the part that is the
        // stored name (or its file part), whose folders are the archive's.
        String Base = Target, Name;
        const String Stored = "\\" + Data.FileName;
        if (!Base.empty() && Base.back() == '\\') {
            Name = ExtractFileName(Data.FileName);
        } else if (!Data.FileName.empty() && Base.size() > Stored.size() &&
                   Base.compare(Base.size() - Stored.size(), Stored.size(), Stored) == 0) {
            Name = Data.FileName;
            Base.resize(Base.size() - Data.FileName.size());
        } else {
            Name = ExtractFileName(Target);
            Base = ExtractFilePath(Target);
        }
        std::optional<TTargetFolder> Folder;
        ExtractEntry(Archive, Data, Folder, Base, Name);
    } catch (const std::exception& E) {
        throw Wrapped("Exception \"", E, "\" extracting file.");
    }
}

void TUMOD::ExtractAll(const String& Folder) {
    TFileStream Archive(ArchivePath, fmOpenRead | fmShareDenyNone);
    try {
        // No folder is not the root folder.
        if (Folder.empty()) throw EInOutError(SysConst::SCannotCreateDir);
        String Dir = Folder;
        if (Dir.back() != '\\') Dir += '\\';
        // Opened once, at the first entry, and every entry is walked from it.
        std::optional<TTargetFolder> Target;
        for (const TUMODFileData& Entry : Files)
            ExtractEntry(Archive, Entry, Target, Dir, Entry.FileName);
    } catch (const std::exception& E) {
        throw Wrapped("Exception \"", E, "\" extracting files.");
    }
}
