// The desktop window and the shell's "open this" call, for the About box's
// contact link.
//
// On Windows these are the system's own declarations.
#pragma once

#include "ShellApi.h"

#ifdef _WIN32
#include <shellapi.h>
#else

using HINSTANCE = void*;
inline constexpr int SW_SHOWNORMAL = 1;

// The desktop window: a handle that only stands as a parent for ShellExecuteA.
HWND GetDesktopWindow();

// Asks the desktop to open File (Windows-1252: a path, or an address with
// its scheme such as "mailto:"). Operation null is the default verb. The
// result tells nothing here: above 32 when the desktop took the request,
// 31 (no program for it) otherwise.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                        LPCSTR lpDirectory, int nShowCmd);
#endif
