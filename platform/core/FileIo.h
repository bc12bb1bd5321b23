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

// Opens FileName (a program path) with an open mode other than fmCreate.
Handle Open(const String& FileName, std::uint16_t Mode);
// Opens FileName as an empty file for reading and writing, as fmCreate
// describes (Classes.h). Keep is a handle whose file is never the one
// created, or NoHandle.
Handle Create(const String& FileName, Handle Keep);
void Close(Handle H);

// Transfers at Where, never through a shared file position; they stop early
// only at the end of the file or on an error.
std::size_t ReadAt(Handle H, char* Dst, std::size_t Count, std::int64_t Where);
std::size_t WriteAt(Handle H, const char* Src, std::size_t Count, std::int64_t Where);
// The file's length; 0 when it cannot be told.
std::int64_t SizeOf(Handle H);

}  // namespace FileIo
