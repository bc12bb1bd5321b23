// Base classes and the file stream of the platform layer (no GUI).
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
inline constexpr std::uint16_t fmCreate = 0xFFFF;  // create or replace; read/write; exclusive

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

namespace FileIo {
struct Folder;
struct Target;
}  // namespace FileIo

// A folder that files are created below: the folder the user chose, links
// in its path followed, held open so that names below it are walked from it.
class TTargetFolder : public TObject {
public:
    // Creates Dir's missing folders as ForceDirectories does (raising
    // EInOutError when Dir is empty) and opens it. A folder that cannot be
    // opened is not reported here: every create below it fails.
    explicit TTargetFolder(const String& Dir);
    ~TTargetFolder() override;
    TTargetFolder(const TTargetFolder&) = delete;
    TTargetFolder& operator=(const TTargetFolder&) = delete;

    // Dir as given, ending in "\" or ":".
    const String& Path() const { return FPath; }

private:
    friend class TFileStream;
    FileIo::Folder* FFolder;
    String FPath;
};

class TFileStream : public TObject {
public:
    // Opens FileName (a program path) with Mode; raises EFOpenError or
    // EFCreateError naming FileName as given. Only a regular file is opened,
    // never waiting on a pipe or device. fmCreate never writes into what
    // stands at the name: a new name is created; anything else but a folder
    // (a file, a link, a pipe, a device) is left as it is while a new file is
    // written beside it, and Finish puts that file in its place, with the
    // permissions of a file it replaces. A folder fails, and so does a file
    // the user may not write and the file that Keep has open, which are then
    // left as they are.
    TFileStream(const String& FileName, std::uint16_t Mode, const TFileStream* Keep = nullptr);
    // Creates Name below Folder as fmCreate does; Name's folders are made
    // when missing and never followed when they are links (the create fails
    // there). Failures name Folder.Path() + Name.
    TFileStream(TTargetFolder& Folder, const String& Name, const TFileStream* Keep = nullptr);
    // Closes the file. A created file that was not finished is given up: one
    // made in place of another is removed and the other stays as it was.
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    // Ends a create: closes the file, raising EWriteError when the close
    // fails, and puts it at its name, raising EFCreateError when that fails.
    // Either way the stream is closed afterwards.
    void Finish();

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
    void Created(FileIo::Target* T);
    struct Impl;
    Impl* FImpl;
    String FFileName;
};
