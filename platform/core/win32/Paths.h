// Path checks of the Windows part of the layer.
#pragma once

#include "SysUtils.h"

namespace Win32Paths {

// Whether the piece of a path between separators may be created as it is
// named. Refused: a reserved device name (CON, PRN, AUX, NUL, COM1-9,
// LPT1-9, CONIN$, CONOUT$, with or without an extension, in any case),
// which would open the device instead of a file; and a piece that Win32
// rewrites before it reaches the file system, one ending in "." or a blank
// ("..." or ".. " would become a different name, ".. " even the parent
// folder). "." and ".." themselves keep their meaning.
bool IsSafeComponent(const String& Piece);

// Whether every piece of Path (split at "\" and "/") is safe, and Path is a
// plain name: no device namespace ("\\.\", "\\?\"), no NUL byte, not empty.
bool IsSafePath(const String& Path);

}  // namespace Win32Paths
