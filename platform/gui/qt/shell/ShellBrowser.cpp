// The shell's folder browser: the browse call and the messages it takes.

#include "ShellBrowser.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <cstring>

namespace ShellImpl {

int BrowserWidthOverride = 0;
int BrowserHeightOverride = 0;
std::function<void(HWND)> BrowserHook;

namespace {

void CopyDisplayName(const QTreeWidgetItem* Item, LPSTR Target) {
    if (Target == nullptr) return;
    const String Name = Utf8ToAnsi(Item->text(0).toStdString());
    const std::size_t N = std::min(Name.size(), static_cast<std::size_t>(MAX_PATH - 1));
    std::memcpy(Target, Name.data(), N);
    Target[N] = '\0';
}

}  // namespace

}  // namespace ShellImpl

using namespace ShellImpl;

LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* lpbi) {
    if (lpbi == nullptr || QGuiApplication::instance() == nullptr) return nullptr;
    BrowserDialog Dialog(*lpbi);
    Dialog.Start();

    // No owner and no application-wide modality: the loop below is the
    // browser's own, and every other window keeps taking input.
    Dialog.setWindowModality(Qt::NonModal);
    QEventLoop Loop;
    QObject::connect(&Dialog, &QDialog::finished, &Loop, &QEventLoop::quit);
    Dialog.show();
    if (BrowserHook) {
        QTimer::singleShot(0, &Dialog, [&Dialog] {
            const auto Hook = BrowserHook;  // the hook may replace itself
            Hook(&Dialog.Handle);
            if (Dialog.isVisible()) Dialog.reject();
        });
    }
    if (Dialog.isVisible()) Loop.exec(QEventLoop::DialogExec);
    Dialog.hide();

    if (Dialog.result() != QDialog::Accepted) return nullptr;
    QTreeWidgetItem* Chosen = Dialog.Tree->currentItem();
    if (Chosen == nullptr) return nullptr;
    CopyDisplayName(Chosen, lpbi->pszDisplayName);
    return Dialog.ItemListOf(Chosen);
}

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM /*wParam*/, LPARAM lParam) {
    if (hWnd == nullptr || hWnd->Browser == nullptr) return 0;
    if (Msg == BFFM_SETSTATUSTEXTA)
        hWnd->Browser->SetStatusText(reinterpret_cast<const char*>(lParam));
    return 0;
}
