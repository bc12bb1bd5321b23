// Base classes and the file stream of the platform layer (free of Qt).
#pragma once

#include <cstdint>
#include <vector>

#include "SysUtils.h"

class TObject {
public:
    virtual ~TObject() = default;
};

// A component has an owner, which frees it with itself.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    String Name;

private:
    void Remove(TComponent* C);
    TComponent* FOwner;
    std::vector<TComponent*> FComponents;
};

// Open modes.
inline constexpr std::uint16_t fmOpenRead = 0x0000;
inline constexpr std::uint16_t fmOpenWrite = 0x0001;
inline constexpr std::uint16_t fmOpenReadWrite = 0x0002;
inline constexpr std::uint16_t fmShareDenyNone = 0x0040;  // others may read and write
inline constexpr std::uint16_t fmCreate = 0xFFFF;         // create or empty; read/write; exclusive

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TFileStream : public TObject {
public:
    // Opens FileName (a program path) with Mode; raises EFOpenError or
    // EFCreateError naming FileName as given. fmCreate never follows a link
    // at the name and never blocks: a regular file with one link is emptied
    // in place, a link, special file or file with further links is replaced
    // by a new file, a folder fails. It also fails when FileName is the file
    // that Keep has open, which is then left as it is.
    TFileStream(const String& FileName, std::uint16_t Mode, const TFileStream* Keep = nullptr);
    ~TFileStream() override;  // closes the file
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    // Asks for Count bytes; answers how many arrived (0 at the end). Never raises.
    std::int32_t Read(void* Buffer, std::int32_t Count);
    // Writes Count bytes; answers how many were taken. Never raises.
    std::int32_t Write(const void* Buffer, std::int32_t Count);
    // A position before the start is refused and the position stays; one
    // beyond the end is accepted. Answers the position. Never raises.
    std::int32_t Seek(std::int32_t Offset, TSeekOrigin Origin);
    std::int32_t Position();
    // The file's length; the position is left as it was.
    std::int32_t Size();
    // The same, not cut to 32 bits.
    std::int64_t Size64();
    // Copies exactly Count bytes (Count > 0) from Source's position to this
    // stream's; raises EReadError when Source delivers fewer and EWriteError
    // when this stream takes fewer. Count <= 0 copies nothing.
    std::int32_t CopyFrom(TFileStream& Source, std::int32_t Count);

    const String& FileName() const { return FFileName; }

private:
    struct Impl;
    Impl* FImpl;
    String FFileName;
};
