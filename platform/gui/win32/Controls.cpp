/*
 * Gives controls their Win32 windows and keeps those windows in step with the controls'
 * properties. A hidden tool window, made on first use, owns the one tooltip window that every
 * control shares and holds child windows taken off their parents. Each TControl update pushes one
 * property to its window; a control without a window tells its parent's hooks instead, and the
 * parent redraws it. TWinControl places child windows in its client window and parks them under
 * the tool window when they leave it.
 */
#include "Controls.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "WinWindows.h"

// -------------------------------------- the application window, tooltips, drawing

namespace WinLayer {

namespace {

HWND GAppWindow = nullptr;
HWND GToolTip = nullptr;

}  // namespace

// Made on first call and kept until DestroyAppWindow, so every caller gets the same window.
HWND AppWindow() {
    if (!GAppWindow)
        GAppWindow = CreateTopWindow("TApplication", nullptr, WS_POPUP, WS_EX_TOOLWINDOW);
    return GAppWindow;
}

void DestroyAppWindow() {
    // The tooltip window is owned by the app window, so it goes first and both handles are cleared
    // so a later call can make them again.
    if (GToolTip) DestroyWindow(GToolTip);
    GToolTip = nullptr;
    if (GAppWindow) DestroyWindow(GAppWindow);
    GAppWindow = nullptr;
}

HBRUSH SolidBrush(TColor Color) {
    // Each color's brush is made once and kept for later calls, so callers must not delete the
    // brush they get.
    static std::map<COLORREF, HBRUSH> Brushes;
    const COLORREF C = WinColor(Color);
    HBRUSH& B = Brushes[C];
    if (!B) B = CreateSolidBrush(C);
    return B;
}

COLORREF ColorOf(const TControl* Control) { return WinColor(Control->Color); }

void SetToolTip(HWND Wnd, const String& Text) {
    if (!Wnd) return;
    if (!GToolTip) {
        GToolTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                   WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, AppWindow(),
                                   nullptr, Instance(), nullptr);
        // A maximum width lets long hints wrap onto several lines, 400 pixels wide at most.
        SendMessageA(GToolTip, TTM_SETMAXTIPWIDTH, 0, 400);
    }
    TOOLINFOA Info{};
    Info.cbSize = TTTOOLINFOA_V1_SIZE;
    // TTF_SUBCLASS lets the tooltip watch the window's own mouse messages, so no relaying is
    // needed.
    Info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    Info.hwnd = Wnd;
    Info.uId = reinterpret_cast<UINT_PTR>(Wnd);
    // Any tool already set for this window is removed first, so a second call replaces the hint,
    // and an empty text just takes it away.
    SendMessageA(GToolTip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&Info));
    if (Text.empty()) return;
    std::string Copy = Text;
    Info.lpszText = Copy.data();
    SendMessageA(GToolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&Info));
}

SIZE TextSize(HFONT Font, const String& S) {
    HDC DC = GetDC(nullptr);
    HGDIOBJ Old = SelectObject(DC, Font);
    SIZE Size{0, 0};
    GetTextExtentPoint32A(DC, S.data(), static_cast<int>(S.size()), &Size);
    // The extent of an empty string has no useful height, so the font's line height is used: ""
    // gives cx 0 and cy tmHeight, and an empty caption still gets one line.
    if (S.empty()) {
        TEXTMETRICA M;
        GetTextMetricsA(DC, &M);
        Size.cy = M.tmHeight;
    }
    SelectObject(DC, Old);
    ReleaseDC(nullptr, DC);
    return Size;
}

void DrawBevelRect(HDC DC, const TRect& R, bool Lowered) {
    const COLORREF Dark = WinColor(clBtnShadow), Light = WinColor(clBtnHighlight);
    auto Line = [DC](COLORREF C, int X1, int Y1, int X2, int Y2) {
        HPEN Pen = CreatePen(PS_SOLID, 1, C);
        HGDIOBJ Old = SelectObject(DC, Pen);
        MoveToEx(DC, X1, Y1, nullptr);
        LineTo(DC, X2, Y2);
        SelectObject(DC, Old);
        DeleteObject(Pen);
    };
    const COLORREF TopLeft = Lowered ? Dark : Light, BottomRight = Lowered ? Light : Dark;
    Line(TopLeft, R.Left, R.Top, R.Right, R.Top);
    Line(TopLeft, R.Left, R.Top, R.Left, R.Bottom);
    // Right and Bottom are exclusive, so those edges are drawn one pixel inside; with
    // Rect(0,0,W,2) and Lowered the top line is dark at y 0 and the bottom light at y 1, an etched
    // line.
    Line(BottomRight, R.Left, R.Bottom - 1, R.Right, R.Bottom - 1);
    Line(BottomRight, R.Right - 1, R.Top, R.Right - 1, R.Bottom);
}

}  // namespace WinLayer

using namespace WinLayer;

// --------------------------------------------------------------- TWidgetRef

TWidgetRef::TWidgetRef(HWND Widget) : FPointer(std::make_unique<TWinWidgetGuard>()) {
    FPointer->Wnd = Widget;
}
TWidgetRef::~TWidgetRef() = default;
HWND TWidgetRef::data() const {
    // A handle whose window is gone reads as null, so callers never act on a destroyed window.
    return FPointer->Wnd && IsWindow(FPointer->Wnd) ? FPointer->Wnd : nullptr;
}
TWidgetRef& TWidgetRef::operator=(HWND Widget) {
    FPointer->Wnd = Widget;
    return *this;
}

// ----------------------------------------------------------------- TControl

namespace {

// A control without a window of its own (a tool bar's button) is shown by
// its parent's window, which hears of its changes.
void ChildChanged(TControl* Control, TWinControl* Parent) {
    if (!Parent) return;
    if (THooks* H = FindHooks(Win32Bridge::Handle(Parent)); H && H->ChildChanged)
        H->ChildChanged(Control);
}

}  // namespace

void TControl::UpdateEnabled() {
    if (FWidget)
        EnableWindow(FWidget, FEnabled);
    else
        ChildChanged(this, FParent);
}

void TControl::UpdateVisible() {
    // A window with no parent is not shown or hidden here.
    if (FWidget && FParent) ShowWindow(FWidget, FVisible ? SW_SHOWNA : SW_HIDE);
    if (!FWidget) ChildChanged(this, FParent);
}

// The window procedure asks for the cursor as the mouse moves (WM_SETCURSOR).
void TControl::UpdateCursor() {}

TControl::~TControl() {
    // The parent drops the control before its window is destroyed, and the window is forgotten so
    // its messages no longer reach this control.
    if (FParent) FParent->RemoveControl(this);
    if (HWND Wnd = FWidget) {
        // The window no longer reaches the control, which is going.
        Forget(Wnd);
        SetToolTip(Wnd, String());
        DestroyWindow(Wnd);
    }
}

void TControl::UpdateBounds() {
    // Negative sizes are moved as zero; a container then lays out its children for the new size.
    if (FWidget) MoveWindow(FWidget, FLeft, FTop, std::max(FWidth, 0), std::max(FHeight, 0), TRUE);
    if (auto* W = dynamic_cast<TWinControl*>(this)) W->Realign();
}

void TControl::UpdateHint() { SetToolTip(FWidget, FShowHint ? FHint : String()); }

void TControl::UpdateColor() {
    if (FWidget) InvalidateRect(FWidget, nullptr, TRUE);
}

void TControl::Invalidate() { InvalidateRect(FWidget, nullptr, TRUE); }

void TControl::FontChanged() {
    if (FWidget) {
        SendMessageA(FWidget, WM_SETFONT, reinterpret_cast<WPARAM>(Win32Bridge::Font(*Font)),
                     FALSE);
        InvalidateRect(FWidget, nullptr, TRUE);
    }
    if (auto* W = dynamic_cast<TWinControl*>(this))
        for (int I = 0; I < W->ControlCount(); ++I) W->Controls(I)->ParentFontChanged(*Font);
}

// -------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* AOwner, HWND Widget) : TControl(AOwner, Widget) {}

TRect TWinControl::ClientRect() const {
    HWND W = ClientWidget();
    // A control without a window reports its own size from the origin.
    if (!W) return Rect(0, 0, FWidth, FHeight);
    RECT R;
    GetClientRect(W, &R);
    char Class[32] = {};
    GetClassNameA(W, Class, sizeof Class);
    // Pages fill the tab control's display area, below the tabs.
    if (lstrcmpiA(Class, WC_TABCONTROLA) == 0) TabCtrl_AdjustRect(W, FALSE, &R);
    return Rect(R.left, R.top, R.right, R.bottom);
}

void TWinControl::AttachChild(TControl* Control) {
    if (HWND Child = Control->FWidget) {
        // Children go into the client window, which need not be the control's outer window.
        SetParent(Child, ClientWidget());
        // Later controls lie above the earlier ones.
        SetWindowPos(Child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ShowWindow(Child, Control->FVisible ? SW_SHOWNA : SW_HIDE);
    }
}

void TWinControl::DetachChild(TControl* Control) {
    if (THooks* H = FindHooks(FWidget); H && H->ChildRemoved) H->ChildRemoved(Control);
    if (HWND Child = Control->FWidget) {
        ShowWindow(Child, SW_HIDE);
        // The child is hidden and kept under the app window, because a child window is destroyed
        // with its parent.
        SetParent(Child, AppWindow());
    }
}
