// The shell's folder browser and the few window calls that go with it.
//
// Program code talks to the folder browser as it would to the Windows shell:
// item identifier lists from the shell's allocator, a browse record with a
// callback, status-text messages, window rectangle, screen size and
// move-without-resize. On Linux a dialog of the layer's own sits behind these
// calls: a fixed-size window without owner or modality, with the caller's
// title above a folder tree, an optional status line, and OK and Cancel at
// the bottom right.
//
// On Linux the drives folder is the top item of the tree. It has no
// file-system path; its children are the mounted file systems, each a folder
// tree filled as it is expanded. Paths come back as Windows-1252 text with
// "/" between folders.
//
// Free of toolkit types in its interface, so program code includes it as it
// is.
//
// On Windows these are the shell's and the system's own declarations.
#pragma once

#ifdef _WIN32
#include <windows.h>
// <windows.h> first: the shell's headers build on it.
#include <shlobj.h>
#else
#include <cstddef>
#include <cstdint>

using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HRESULT = std::int32_t;
using BOOL = int;
using LPSTR = char*;
using LPCSTR = const char*;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);

// The longest path the shell hands out, its terminating NUL included.
inline constexpr int MAX_PATH = 260;

// A window. Only windows that this layer created have one.
struct HWND__;
using HWND = HWND__*;

struct RECT {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

// An item identifier list names one item of the shell's namespace. The shell
// allocates it; whoever receives one from a shell call releases it with
// CoTaskMemFree. Its contents belong to the shell.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

// The shell's memory allocator.
void* CoTaskMemAlloc(std::size_t cb);
void CoTaskMemFree(void* pv);  // null is allowed and does nothing

// Special folders.
inline constexpr int CSIDL_DESKTOP = 0x0000;
inline constexpr int CSIDL_DRIVES = 0x0011;

// Sets *ppidl to a new item identifier list of the special folder csidl and
// answers S_OK; for a folder this layer does not know it answers E_INVALIDARG
// and leaves *ppidl untouched. hwndOwner is not used.
HRESULT SHGetSpecialFolderLocation(HWND hwndOwner, int csidl, LPITEMIDLIST* ppidl);

// Writes the item's file-system path (Windows-1252) into pszPath, which must
// hold MAX_PATH bytes, and answers true; for an item without one (the drives
// folder, a null list) writes the empty string and answers false.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR pszPath);

// The browse callback: the browser window, the message, its parameter and
// the browse record's lParam. Answers 0.
using BFFCALLBACK = int (*)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

struct BROWSEINFOA {
    HWND hwndOwner;          // not used: the browser never has an owner here
    LPCITEMIDLIST pidlRoot;  // the tree's top item; null: the desktop
    LPSTR pszDisplayName;    // MAX_PATH bytes: the chosen item's display name
    LPCSTR lpszTitle;        // Windows-1252 text above the tree; may be null
    UINT ulFlags;
    BFFCALLBACK lpfn;  // may be null
    LPARAM lParam;     // handed to lpfn
    int iImage;        // not used
};

inline constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;  // only items with a path can be confirmed
inline constexpr UINT BIF_STATUSTEXT = 0x0004;        // the browser has a status line

// Callback messages.
inline constexpr UINT BFFM_INITIALIZED = 1;  // the browser has been created, before it is shown
inline constexpr UINT BFFM_SELCHANGED =
    2;  // lParam: the newly selected item (the browser's own list)

// Messages to the browser.
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT BFFM_SETSTATUSTEXTA = WM_USER + 100;  // lParam: Windows-1252 text

// Shows the browser and runs an event loop of its own until it is closed. Answers a new
// item identifier list of the confirmed item, or null when the browser was
// cancelled or closed. The browser has no owner: other windows stay usable.
LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* lpbi);

// Sends a message to a window; answers 0 for messages the window ignores.
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// The outer rectangle of the window in screen coordinates.
BOOL GetWindowRect(HWND hWnd, RECT* lpRect);

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_XVIRTUALSCREEN = 76;
inline constexpr int SM_YVIRTUALSCREEN = 77;
inline constexpr int SM_CXVIRTUALSCREEN = 78;
inline constexpr int SM_CYVIRTUALSCREEN = 79;
// SM_CXSCREEN, SM_CYSCREEN: the primary screen's width or height in pixels.
// SM_XVIRTUALSCREEN to SM_CYVIRTUALSCREEN: left, top, width and height of
// the rectangle that holds every screen. 0 for other indexes.
int GetSystemMetrics(int nIndex);

inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
// Moves and/or resizes the window as uFlags allow; the z-order and activation
// are never changed here. hWndInsertAfter is not used.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
#endif
