// The window calls: placing and measuring windows, and the screen size.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "ShellBrowser.h"

// Zero means no override: GetSystemMetrics uses these two only when both are above zero, since
// QSize::isEmpty holds once either side is zero or less; one set alone falls back to the primary
// screen.
int ShellImpl::ScreenWidthOverride = 0;
int ShellImpl::ScreenHeightOverride = 0;

using namespace ShellImpl;

BOOL GetWindowRect(HWND hWnd, RECT* lpRect) {
    if (hWnd == nullptr || lpRect == nullptr) return 0;
    const QRect R = hWnd->Widget->frameGeometry();
    lpRect->left = R.left();
    lpRect->top = R.top();
    // Right and bottom are one past the last pixel, as in a Windows RECT: left 100 and width 300
    // give right 400, where QRect::right() would say 399.
    lpRect->right = R.left() + R.width();
    lpRect->bottom = R.top() + R.height();
    return 1;
}

int GetSystemMetrics(int nIndex) {
    QSize Size(ScreenWidthOverride, ScreenHeightOverride);
    // With no primary screen the size stays 0 by 0. Every index other than the two screen sides
    // answers 0.
    if (Size.isEmpty()) {
        const QScreen* Screen = QGuiApplication::primaryScreen();
        Size = Screen != nullptr ? Screen->geometry().size() : QSize(0, 0);
    }
    if (nIndex == SM_CXSCREEN) return Size.width();
    if (nIndex == SM_CYSCREEN) return Size.height();
    return 0;
}

BOOL SetWindowPos(HWND hWnd, HWND /*hWndInsertAfter*/, int X, int Y, int cx, int cy, UINT uFlags) {
    if (hWnd == nullptr) return 0;
    // The two flags are tested apart, so a move never resizes and a resize never moves.
    if ((uFlags & SWP_NOMOVE) == 0) hWnd->Widget->move(X, Y);
    if ((uFlags & SWP_NOSIZE) == 0) hWnd->Widget->resize(cx, cy);
    return 1;
}
