// Item identifier lists: the special folders and the paths of items.

#include <QDir>
#include <QStandardPaths>

#include <cstring>

#include "ShellShared.h"

namespace ShellImpl {

// Set only through ShellTest::SetSpecialFoldersMissing; while true, SHGetSpecialFolderLocation
// fails before allocating anything.
bool SpecialFoldersMissing = false;

LPITEMIDLIST NewItemList(ItemKind Kind, const std::string& Path) {
    // One block holds the header, then the path bytes, then a NUL, so the path starts right after
    // the header (List + 1). For "/home" the block is sizeof(ITEMIDLIST) + 6 bytes and PathLength
    // is 5.
    auto* List = static_cast<ITEMIDLIST*>(CoTaskMemAlloc(sizeof(ITEMIDLIST) + Path.size() + 1));
    if (List == nullptr) return nullptr;
    List->Kind = Kind;
    List->PathLength = static_cast<std::uint32_t>(Path.size());
    std::memcpy(reinterpret_cast<char*>(List + 1), Path.c_str(), Path.size() + 1);
    return List;
}

std::string ItemListPath(LPCITEMIDLIST List) {
    // Reads exactly PathLength bytes after the header, so the stored NUL is not part of the
    // result.
    return std::string(reinterpret_cast<const char*>(List + 1), List->PathLength);
}

bool AnsiPathOf(const std::string& Path, String& Ansi) {
    if (Path.empty()) return false;
    Ansi = Utf8ToAnsi(Path);
    // The round trip back to UTF-8 must give the same path, or a character was lost in
    // Windows-1252. The size must be below MAX_PATH so the NUL still fits a MAX_PATH buffer.
    return Ansi.size() < static_cast<std::size_t>(MAX_PATH) && AnsiToUtf8(Ansi) == Path;
}

std::string DesktopPath() {
    const QString Dir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (Dir.isEmpty() || !QDir(Dir).exists()) return std::string();
    return QDir::cleanPath(Dir).toStdString();
}

}  // namespace ShellImpl

using namespace ShellImpl;

HRESULT SHGetSpecialFolderLocation(HWND /*hwndOwner*/, int csidl, LPITEMIDLIST* ppidl) {
    LPITEMIDLIST List;
    if (SpecialFoldersMissing) return E_INVALIDARG;
    // The drives item gets an empty path. The desktop item also gets an empty path when
    // DesktopPath finds no folder.
    if (csidl == CSIDL_DRIVES)
        List = NewItemList(ItemKind::Drives, std::string());
    else if (csidl == CSIDL_DESKTOP)
        List = NewItemList(ItemKind::Desktop, DesktopPath());
    else
        return E_INVALIDARG;
    if (List == nullptr) return E_OUTOFMEMORY;
    *ppidl = List;
    return S_OK;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR pszPath) {
    String Ansi;
    if (pidl == nullptr || !AnsiPathOf(ItemListPath(pidl), Ansi)) {
        // pszPath is written in both cases, so it must point to a buffer of MAX_PATH bytes. On
        // failure it gets an empty string.
        pszPath[0] = '\0';
        return 0;
    }
    std::memcpy(pszPath, Ansi.c_str(), Ansi.size() + 1);
    return 1;
}
