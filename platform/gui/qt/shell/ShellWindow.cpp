// The window calls: placing and measuring windows, and the screen size.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "ShellBrowser.h"

int ShellImpl::ScreenWidthOverride = 0;
int ShellImpl::ScreenHeightOverride = 0;

using namespace ShellImpl;

BOOL GetWindowRect(HWND hWnd, RECT* lpRect) {
    if (hWnd == nullptr || lpRect == nullptr) return 0;
    // frameGeometry includes the window frame. right and bottom are one past the last pixel: a 200
    // x 100 frame at (10, 20) gives right 210 and bottom 120.
    const QRect R = hWnd->Widget->frameGeometry();
    lpRect->left = R.left();
    lpRect->top = R.top();
    lpRect->right = R.left() + R.width();
    lpRect->bottom = R.top() + R.height();
    return 1;
}

int GetSystemMetrics(int nIndex) {
    // A screen size set by a test stands for the one screen there is.
    QRect Primary(0, 0, ScreenWidthOverride, ScreenHeightOverride);
    // With a test size, the virtual screen is that same rectangle at 0, 0, so the virtual origin
    // is (0, 0).
    QRect Virtual = Primary;
    // QRect::isEmpty is true when either side is 0 or less, so an override with a single zero side
    // also falls back to the real screens.
    if (Primary.isEmpty()) {
        const QScreen* Screen = QGuiApplication::primaryScreen();
        Primary = Screen != nullptr ? Screen->geometry() : QRect();
        Virtual = QRect();
        // The virtual screen is the union of all screens. Two 1920 x 1080 screens side by side
        // give left 0 and width 3840.
        for (const QScreen* S : QGuiApplication::screens()) Virtual |= S->geometry();
    }
    switch (nIndex) {
        case SM_CXSCREEN:
            return Primary.width();
        case SM_CYSCREEN:
            return Primary.height();
        case SM_XVIRTUALSCREEN:
            return Virtual.left();
        case SM_YVIRTUALSCREEN:
            return Virtual.top();
        case SM_CXVIRTUALSCREEN:
            return Virtual.width();
        case SM_CYVIRTUALSCREEN:
            return Virtual.height();
        default:
            // An index not handled here answers 0.
            return 0;
    }
}

BOOL SetWindowPos(HWND hWnd, HWND /*hWndInsertAfter*/, int X, int Y, int cx, int cy, UINT uFlags) {
    if (hWnd == nullptr) return 0;
    // Only the move and size flags are honoured. The z-order argument and every other flag have no
    // effect.
    if ((uFlags & SWP_NOMOVE) == 0) hWnd->Widget->move(X, Y);
    if ((uFlags & SWP_NOSIZE) == 0) hWnd->Widget->resize(cx, cy);
    return 1;
}
