// TUMOD: reads the trailer and the directory of a umod archive and extracts
// its stored files. Every failure is raised as an Exception whose message is
// the text the user sees.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes.h"
#include "SysUtils.h"

// The last 20 bytes of an archive.
struct TUMODTrailer {
    std::uint32_t Signature = 0;
    std::int32_t DirOffset = 0;
    std::int32_t FileSize = 0;
    std::uint32_t Version = 0;
    std::uint32_t Extra = 0;
};

// One directory entry.
struct TUMODFileData {
    String FileName;  // the stored name, without its terminating byte
    std::int32_t Offset = 0;
    std::int32_t Length = 0;
    std::uint32_t Flags = 0;
};

class TUMOD : public TObject {
public:
    String ArchivePath;
    TUMODTrailer Trailer;
    std::vector<TUMODFileData> Files;

    // Reads the trailer and the whole directory of the archive at FileName.
    void LoadFromFile(const String& FileName);
    // Reads one compact index at the stream's position, one byte per read.
    std::int32_t ReadIndex(TFileStream& Stream);

    std::int32_t GetCount();
    String GetFileName(std::int32_t Index);

    // Extracts entry Index to Target; a Target ending in "\" gets the file
    // part of the stored name appended.
    void ExtractFile(std::int32_t Index, const String& Target);
    // Extracts every entry below Folder, the stored folders recreated.
    void ExtractAll(const String& Folder);

private:
    const TUMODFileData& Entry(std::int32_t Index) const;
};
