#include "FolderDialog.h"

#include "ShellApi.h"

namespace {

// The path of the item last selected in any browser: written by the browse
// callback, read by Execute once the browser has closed. Never cleared.
char PathBuffer[MAX_PATH + 1];

const char* const BrowseTitle = "W\xE4hlen Sie einen Ordner aus ...";
const char* const PathPrefix = "Pfad: ";
const char* const NoPath = "Kein Pfad!";

// Places the browser horizontally centred and one third of the free height
// from the top of the screen.
void CentreWindow(HWND Wnd) {
    RECT R;
    GetWindowRect(Wnd, &R);
    const int X = (GetSystemMetrics(SM_CXSCREEN) - (R.right - R.left)) / 2;
    const int Y = (GetSystemMetrics(SM_CYSCREEN) - (R.bottom - R.top)) / 3;
    SetWindowPos(Wnd, nullptr, X, Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int BrowseCallback(HWND Wnd, UINT Msg, LPARAM lParam, LPARAM /*lpData*/) {
    switch (Msg) {
        case BFFM_INITIALIZED:
            CentreWindow(Wnd);
            break;
        case BFFM_SELCHANGED: {
            SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lParam), PathBuffer);
            const String Status =
                PathBuffer[0] != '\0' ? String(PathPrefix) + PathBuffer : String(NoPath);
            SendMessageA(Wnd, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(Status.c_str()));
            break;
        }
        default:
            break;
    }
    return 0;
}

// Gives an item identifier list back to the shell's allocator when it goes.
struct ItemListHolder {
    LPITEMIDLIST List = nullptr;
    ItemListHolder() = default;
    ItemListHolder(const ItemListHolder&) = delete;
    ItemListHolder& operator=(const ItemListHolder&) = delete;
    ~ItemListHolder() {
        if (List != nullptr) CoTaskMemFree(List);
    }
};

}  // namespace

TFolderDialog::TFolderDialog(TComponent* AOwner) : TComponent(AOwner) {}

TFolderDialog::~TFolderDialog() = default;

bool TFolderDialog::Execute() {
    // Left null when the drives folder cannot be located: the browser then
    // starts at the desktop.
    ItemListHolder Root;
    SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &Root.List);

    char DisplayName[MAX_PATH + 1];
    BROWSEINFOA Info{};
    Info.hwndOwner = nullptr;
    Info.pidlRoot = Root.List;
    Info.pszDisplayName = DisplayName;
    Info.lpszTitle = BrowseTitle;
    Info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    Info.lpfn = BrowseCallback;
    Info.lParam = 0;

    ItemListHolder Chosen;
    Chosen.List = SHBrowseForFolderA(&Info);
    if (Chosen.List == nullptr) {
        Directory.clear();
        return false;
    }
    // The callback wrote the path of the selection that was confirmed.
    Directory = PathBuffer;
    return true;
}
