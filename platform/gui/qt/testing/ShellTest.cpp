/*
 * Implements the browser test access by writing the shell's shared settings and by reaching
 * through a handle's Browser pointer to the dialog's tree, labels and buttons. The setters only
 * store values that the shell reads later, so a new browser size applies to browsers created after
 * the call.
 */
#include "ShellTest.h"

#include <QPushButton>
#include <QTreeWidget>

#include "ShellBrowser.h"

using namespace ShellImpl;

namespace ShellTest {

void SetBrowserHook(std::function<void(HWND)> Hook) { BrowserHook = std::move(Hook); }

void SetScreenSize(int Width, int Height) {
    ScreenWidthOverride = Width;
    ScreenHeightOverride = Height;
}

void SetBrowserSize(int Width, int Height) {
    BrowserWidthOverride = Width;
    BrowserHeightOverride = Height;
}

void SetSpecialFoldersMissing(bool Missing) { SpecialFoldersMissing = Missing; }

bool SelectPath(HWND Browser, const std::string& Path) {
    // Browser must be a handle of an open browser, because its Browser pointer is used without a
    // check. FindPath does the lookup, and Select then acts as a click would.
    QTreeWidgetItem* Item = Browser->Browser->FindPath(Path);
    if (Item == nullptr) return false;
    Browser->Browser->Select(Item);
    return true;
}

String TitleText(HWND Browser) { return Browser->Browser->Title; }
String StatusText(HWND Browser) { return Browser->Browser->Status; }
bool OkEnabled(HWND Browser) { return Browser->Browser->OkButton->isEnabled(); }

std::string SelectedText(HWND Browser) {
    const QTreeWidgetItem* Item = Browser->Browser->Tree->currentItem();
    return Item != nullptr ? Item->text(0).toStdString() : std::string();
}

// QAbstractButton::click does nothing while the button is disabled, so a disabled OK leaves the
// browser open.
void PressOk(HWND Browser) { Browser->Browser->OkButton->click(); }
void PressCancel(HWND Browser) { Browser->Browser->CancelButton->click(); }
bool IsOpen(HWND Browser) { return Browser->Browser->isVisible(); }

// Counts lists allocated and not yet freed; tests compare it with 0 to find leaked lists.
int LiveItemLists() { return LiveAllocations.load(); }

}  // namespace ShellTest
