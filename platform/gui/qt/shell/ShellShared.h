// What the shell's files share: the item identifier lists and the settings
// that tests change through ShellTest.h. Layer-internal.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "ShellApi.h"
#include "SysUtils.h"

namespace ShellImpl {

enum class ItemKind : std::uint32_t { Desktop, Drives, Folder };

}  // namespace ShellImpl

// The header is followed by PathLength bytes of the item's Linux path (UTF-8)
// and a NUL. Items without a file-system path have PathLength 0.
struct ITEMIDLIST {
    ShellImpl::ItemKind Kind;
    std::uint32_t PathLength;
};

namespace ShellImpl {

// A new item identifier list (CoTaskMemAlloc); null when memory runs out.
LPITEMIDLIST NewItemList(ItemKind Kind, const std::string& Path);
std::string ItemListPath(LPCITEMIDLIST List);
// The path as the shell hands it out: Windows-1252, shorter than MAX_PATH.
// A Linux path that Windows-1252 cannot spell, or that is too long, has no
// path the program could use, so the item counts as one without a path.
bool AnsiPathOf(const std::string& Path, String& Ansi);
// The user's desktop folder; empty when there is none.
std::string DesktopPath();

// Item identifier lists handed out and not yet freed.
extern std::atomic<int> LiveAllocations;
// While set, SHGetSpecialFolderLocation finds no special folder.
extern bool SpecialFoldersMissing;
// The screen size that GetSystemMetrics reports; 0 x 0: the real one.
extern int ScreenWidthOverride, ScreenHeightOverride;
// The outer size of new browsers; 0 x 0: the normal size.
extern int BrowserWidthOverride, BrowserHeightOverride;
// Called with every browser once it is shown.
extern std::function<void(HWND)> BrowserHook;

}  // namespace ShellImpl
