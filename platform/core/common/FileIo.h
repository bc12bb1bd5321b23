// The file primitives under TFileStream, one set per system (posix/ and
// win32/). The stream's buffering and positioning are shared (Classes.cpp);
// what a name may be opened as, and how a create treats what stands at the
// name, is the system's part.
#pragma once

#include <cstddef>
#include <cstdint>

#include "SysUtils.h"

namespace FileIo {

// A descriptor on Linux, a HANDLE on Windows.
using Handle = std::intptr_t;
inline constexpr Handle NoHandle = -1;

// A folder held open, that files are created below (the system's part).
struct Folder;
// A file being created, and what its finishing step needs (the system's part).
struct Target;

// Opens FileName (a program path) for reading, or with another open mode
// other than fmCreate. Only a regular file on a disk is opened; a folder, a
// pipe or a device is refused without waiting on it.
Handle Open(const String& FileName, std::uint16_t Mode);
void Close(Handle H);

// Opens the folder Dir (a program path the user chose: links in it are
// followed). Null when it cannot be opened.
Folder* OpenFolder(const String& Dir);
void CloseFolder(Folder* F);

// Creates FileName (a program path; its folders are the caller's, links in
// them followed) as fmCreate describes (Classes.h). Keep is a handle whose
// file is never the one created, or NoHandle. Null on failure.
Target* Create(const String& FileName, Handle Keep);
// The same for Name below Base: Name's folders ("\" between them) are
// walked from Base one by one, each made when missing, and a link among them
// is never followed: the walk fails there. A "/" inside a piece divides it
// as well, but no folder is made for the part in front of it.
Target* CreateBelow(Folder* Base, const String& Name, Handle Keep);
// The created file's handle, for reading and writing.
Handle HandleOf(const Target* T);
enum class FinishResult { Done, CloseFailed, NameFailed };
// Closes the file and, when it was made in place of something existing,
// puts it at the name. On failure nothing is left of a file made in place of
// another, and the other is as it was. Frees T.
FinishResult Finish(Target* T);
// Closes the file without finishing it: a file made in place of another is
// removed, a new name keeps what was written. Frees T.
void Abandon(Target* T);

// Transfers at Where, never through a shared file position; they stop early
// only at the end of the file or on an error.
std::size_t ReadAt(Handle H, char* Dst, std::size_t Count, std::int64_t Where);
std::size_t WriteAt(Handle H, const char* Src, std::size_t Count, std::int64_t Where);
// The file's length; 0 when it cannot be told.
std::int64_t SizeOf(Handle H);

}  // namespace FileIo
