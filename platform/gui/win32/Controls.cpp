#include "Controls.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "ComCtrls.h"
#include "Forms.h"
#include "WinWindows.h"

// ----------------------------------------------------------- the registry

namespace WinLayer {

namespace {

constexpr UINT WM_SHOWLATER = WM_APP + 1;
constexpr UINT WM_RUNLATER = WM_APP + 2;

std::unordered_map<HWND, THooks>& Registry() {
    static std::unordered_map<HWND, THooks> Map;
    return Map;
}

std::map<UINT, std::function<void()>>& Commands() {
    static std::map<UINT, std::function<void()>> Map;
    return Map;
}

HWND GAppWindow = nullptr;
HWND GToolTip = nullptr;
UINT GNextCommand = 100;
UINT GNextChildId = 1000;

void RegisterLayerClass(const char* ClassName) {
    WNDCLASSEXA C{};
    if (GetClassInfoExA(Instance(), ClassName, &C)) return;
    C.cbSize = sizeof C;
    C.style = CS_DBLCLKS;
    C.lpfnWndProc = LayerProc;
    C.hInstance = Instance();
    C.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    C.lpszClassName = ClassName;
    RegisterClassExA(&C);
}

TShiftState ShiftOf(WPARAM W) {
    TShiftState S = 0;
    if (W & MK_SHIFT) S |= ssShift;
    if (W & MK_CONTROL) S |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) S |= ssAlt;
    if (W & MK_LBUTTON) S |= ssLeft;
    if (W & MK_RBUTTON) S |= ssRight;
    if (W & MK_MBUTTON) S |= ssMiddle;
    return S;
}

LRESULT ColorMessage(HWND Child, HDC DC) {
    TControl* C = ControlOf(Child);
    if (!C) return 0;
    SetBkColor(DC, ColorOf(C));
    SetTextColor(DC, WinColor(C->Font->Color));
    return reinterpret_cast<LRESULT>(SolidBrush(C->Color));
}

// The tool bar whose own tooltip is ToolTip. The tooltip's owner is the
// bar's form, not the bar, so the bars are asked.
THooks* ToolBarOf(HWND ToolTip) {
    for (auto& [Wnd, H] : Registry())
        if (dynamic_cast<TToolBar*>(H.Control) &&
            reinterpret_cast<HWND>(SendMessageA(Wnd, TB_GETTOOLTIPS, 0, 0)) == ToolTip)
            return &H;
    return nullptr;
}

LRESULT Handle(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
    if (Msg == WM_NCCREATE) {
        auto* Create = reinterpret_cast<CREATESTRUCTA*>(L);
        if (Create->lpCreateParams)
            Hooks(Wnd).Control = static_cast<TControl*>(Create->lpCreateParams);
        return DefWindowProcA(Wnd, Msg, W, L);
    }
    THooks* H = FindHooks(Wnd);
    TControl* Control = H ? H->Control : nullptr;
    LRESULT Result = 0;
    if (H && H->Message && H->Message(Msg, W, L, Result)) return Result;
    switch (Msg) {
        case WM_NCDESTROY:
            Forget(Wnd);
            break;
        case WM_ERASEBKGND:
            if (Control) {
                RECT R;
                GetClientRect(Wnd, &R);
                FillRect(reinterpret_cast<HDC>(W), &R, SolidBrush(Control->Color));
                return 1;
            }
            break;
        case WM_PAINT:
            if (Control && Win32Bridge::SelfPainted(Control)) {
                PAINTSTRUCT PS;
                HDC DC = BeginPaint(Wnd, &PS);
                TWinPainter Painter{DC};
                Win32Bridge::Paint(Control, Painter);
                EndPaint(Wnd, &PS);
                return 0;
            }
            break;
        case WM_SIZE:
            if (Control) Win32Bridge::Resized(Control);
            break;
        case WM_MOUSEMOVE:
            if (Control)
                Win32Bridge::MouseMoved(Control, ShiftOf(W), static_cast<short>(LOWORD(L)),
                                        static_cast<short>(HIWORD(L)));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            SetCapture(Wnd);
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == Wnd) {
                ReleaseCapture();
                RECT R;
                GetClientRect(Wnd, &R);
                const POINT P{static_cast<short>(LOWORD(L)), static_cast<short>(HIWORD(L))};
                if (Control) Win32Bridge::MouseReleased(Control, PtInRect(&R, P) != 0);
            }
            return 0;
        case WM_SETCURSOR:
            if (Control && LOWORD(L) == HTCLIENT && Win32Bridge::CursorOf(Control) == crHandPoint) {
                SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));
                return TRUE;
            }
            break;
        case WM_COMMAND:
            if (L != 0) {
                if (THooks* Child = FindHooks(reinterpret_cast<HWND>(L)); Child && Child->Command)
                    Child->Command(LOWORD(W), HIWORD(W));
            } else {
                RunCommand(LOWORD(W));
            }
            return 0;
        case WM_NOTIFY: {
            auto* Header = reinterpret_cast<NMHDR*>(L);
            if (THooks* Child = FindHooks(Header->hwndFrom); Child && Child->Notify) {
                LRESULT R = 0;
                if (Child->Notify(Header, R)) return R;
            }
            // A tool bar's own tooltip asks for the text of a button.
            if (Header->code == TTN_GETDISPINFOA || Header->code == TTN_GETDISPINFOW)
                if (THooks* Bar = ToolBarOf(Header->hwndFrom); Bar && Bar->Notify) {
                    LRESULT R = 0;
                    if (Bar->Notify(Header, R)) return R;
                }
            break;
        }
        case WM_DRAWITEM: {
            if (MenuPicture(Msg, L)) return TRUE;
            const auto* Item = reinterpret_cast<const DRAWITEMSTRUCT*>(L);
            if (Item->CtlType != ODT_MENU)
                if (THooks* Child = FindHooks(Item->hwndItem); Child && Child->DrawItem) {
                    Child->DrawItem(*Item);
                    return TRUE;
                }
            break;
        }
        case WM_MEASUREITEM: {
            if (MenuPicture(Msg, L)) return TRUE;
            auto* Item = reinterpret_cast<MEASUREITEMSTRUCT*>(L);
            if (Item->CtlType != ODT_MENU) {
                if (THooks* Child = FindHooks(GetDlgItem(Wnd, static_cast<int>(Item->CtlID)));
                    Child && Child->MeasureItem)
                    Child->MeasureItem(*Item);
                return TRUE;
            }
            break;
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
            if (LRESULT Brush = ColorMessage(reinterpret_cast<HWND>(L), reinterpret_cast<HDC>(W)))
                return Brush;
            break;
        case WM_SHOWLATER: {
            auto* Failure = reinterpret_cast<std::exception_ptr*>(L);
            const std::exception_ptr F = *Failure;
            delete Failure;
            RunHandler([F] { std::rethrow_exception(F); });
            return 0;
        }
        case WM_RUNLATER: {
            const std::unique_ptr<std::function<void()>> Run(
                reinterpret_cast<std::function<void()>*>(L));
            RunHandler(*Run);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcA(Wnd, Msg, W, L);
}

}  // namespace

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

HWND AppWindow() {
    if (!GAppWindow) {
        RegisterLayerClass("TApplication");
        GAppWindow = CreateWindowExA(WS_EX_TOOLWINDOW, "TApplication", "", WS_POPUP, 0, 0, 0, 0,
                                     nullptr, nullptr, Instance(), nullptr);
    }
    return GAppWindow;
}

void DestroyAppWindow() {
    if (GToolTip) DestroyWindow(GToolTip);
    GToolTip = nullptr;
    if (GAppWindow) DestroyWindow(GAppWindow);
    GAppWindow = nullptr;
}

HWND CreateLayerWindow(const char* ClassName, TControl* Control, DWORD Style, DWORD ExStyle) {
    RegisterLayerClass(ClassName);
    return CreateWindowExA(
        ExStyle, ClassName, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | Style, 0, 0, 0, 0,
        AppWindow(), reinterpret_cast<HMENU>(UINT_PTR(GNextChildId++)), Instance(), Control);
}

HWND CreateStdWindow(const char* ClassName, TControl* Control, DWORD Style, DWORD ExStyle) {
    HWND Wnd = CreateWindowExA(ExStyle, ClassName, "", WS_CHILD | WS_CLIPSIBLINGS | Style, 0, 0, 0,
                               0, AppWindow(), reinterpret_cast<HMENU>(UINT_PTR(GNextChildId++)),
                               Instance(), nullptr);
    if (Wnd) Hooks(Wnd).Control = Control;
    return Wnd;
}

HWND CreateTopWindow(const char* ClassName, TControl* Control, DWORD Style, DWORD ExStyle) {
    RegisterLayerClass(ClassName);
    return CreateWindowExA(ExStyle, ClassName, "", Style, 0, 0, 0, 0, nullptr, nullptr, Instance(),
                           Control);
}

THooks& Hooks(HWND Wnd) { return Registry()[Wnd]; }

THooks* FindHooks(HWND Wnd) {
    if (!Wnd) return nullptr;
    const auto I = Registry().find(Wnd);
    return I == Registry().end() ? nullptr : &I->second;
}

TControl* ControlOf(HWND Wnd) {
    THooks* H = FindHooks(Wnd);
    return H ? H->Control : nullptr;
}

void Forget(HWND Wnd) { Registry().erase(Wnd); }

UINT NewCommand(std::function<void()> Run) {
    const UINT Id = GNextCommand++;
    Commands()[Id] = std::move(Run);
    return Id;
}

void ForgetCommand(UINT Id) { Commands().erase(Id); }

bool RunCommand(UINT Id) {
    const auto I = Commands().find(Id);
    if (I == Commands().end() || !I->second) return false;
    // The command may go away while it runs (a form that is freed).
    const std::function<void()> Run = I->second;
    Run();
    return true;
}

HBRUSH SolidBrush(TColor Color) {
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
        SendMessageA(GToolTip, TTM_SETMAXTIPWIDTH, 0, 400);
    }
    TOOLINFOA Info{};
    Info.cbSize = TTTOOLINFOA_V1_SIZE;
    Info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    Info.hwnd = Wnd;
    Info.uId = reinterpret_cast<UINT_PTR>(Wnd);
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
    if (S.empty()) {
        TEXTMETRICA M;
        GetTextMetricsA(DC, &M);
        Size.cy = M.tmHeight;
    }
    SelectObject(DC, Old);
    ReleaseDC(nullptr, DC);
    return Size;
}

TForm* FormOf(HWND Wnd) {
    if (!Wnd) return nullptr;
    return dynamic_cast<TForm*>(ControlOf(GetAncestor(Wnd, GA_ROOT)));
}

void ShowLater(std::exception_ptr Failure) {
    PostMessageA(AppWindow(), WM_SHOWLATER, 0,
                 reinterpret_cast<LPARAM>(new std::exception_ptr(std::move(Failure))));
}

void RunLater(std::function<void()> Run) {
    PostMessageA(AppWindow(), WM_RUNLATER, 0,
                 reinterpret_cast<LPARAM>(new std::function<void()>(std::move(Run))));
}

LRESULT CALLBACK LayerProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
    // Nothing thrown may leave a window procedure.
    LRESULT Result = 0;
    bool Done = false;
    RunHandler([&] {
        Result = Handle(Wnd, Msg, W, L);
        Done = true;
    });
    return Done ? Result : 0;
}

bool MenuKey(const MSG& Msg) {
    if (Msg.message != WM_SYSKEYDOWN || !(Msg.lParam & (1 << 29)) || GetKeyState(VK_CONTROL) < 0)
        return false;
    TForm* Form = FormOf(Msg.hwnd);
    if (!Form || !IsWindowEnabled(Win32Bridge::Handle(Form))) return false;
    std::function<TToolButton*(TWinControl*)> Find = [&](TWinControl* Parent) -> TToolButton* {
        for (int I = 0; I < Parent->ControlCount(); ++I) {
            TControl* C = Parent->Controls(I);
            if (!C->Visible) continue;
            if (auto* B = dynamic_cast<TToolButton*>(C)) {
                const String Caption = B->Caption;
                const size_t Amp = Caption.find('&');
                if (!B->MenuItem() || !B->Enabled || Amp == String::npos ||
                    Amp + 1 >= Caption.size())
                    continue;
                const SHORT Key = VkKeyScanA(Caption[Amp + 1]);
                if (Key != -1 && static_cast<WPARAM>(Key & 0xFF) == Msg.wParam) return B;
            } else if (auto* W = dynamic_cast<TWinControl*>(C)) {
                if (TToolButton* B = Find(W)) return B;
            }
        }
        return nullptr;
    };
    TToolButton* Button = Find(Form);
    if (!Button) return false;
    RunHandler([Button] { Button->Click(); });
    return true;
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
    return FPointer->Wnd && IsWindow(FPointer->Wnd) ? FPointer->Wnd : nullptr;
}
TWidgetRef& TWidgetRef::operator=(HWND Widget) {
    FPointer->Wnd = Widget;
    return *this;
}

// ----------------------------------------------------------------- TControl

void TControl::UpdateEnabled() {
    if (FWidget)
        EnableWindow(FWidget, FEnabled);
    else
        SyncToolButton(this);
}

void TControl::UpdateVisible() {
    if (FWidget && FParent) ShowWindow(FWidget, FVisible ? SW_SHOWNA : SW_HIDE);
    if (!FWidget) SyncToolButton(this);
}

// The window procedure asks for the cursor as the mouse moves (WM_SETCURSOR).
void TControl::UpdateCursor() {}

TControl::~TControl() {
    if (FParent) FParent->RemoveControl(this);
    if (HWND Wnd = FWidget) {
        // The window no longer reaches the control, which is going.
        Forget(Wnd);
        SetToolTip(Wnd, String());
        DestroyWindow(Wnd);
    }
}

void TControl::UpdateBounds() {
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
        SetParent(Child, ClientWidget());
        // Later controls lie above the earlier ones.
        SetWindowPos(Child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ShowWindow(Child, Control->FVisible ? SW_SHOWNA : SW_HIDE);
    }
}

void TWinControl::DetachChild(TControl* Control) {
    RemoveToolButton(this, Control);
    if (HWND Child = Control->FWidget) {
        ShowWindow(Child, SW_HIDE);
        SetParent(Child, AppWindow());
    }
}
