#include "Forms.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include <shellapi.h>

#include "CommandLineOptions.h"
#include "Dialogs.h"
#include "SystemCommandLine.h"
#include "WinWindows.h"

using namespace WinLayer;

namespace {

DWORD StyleOf(TBorderStyle Border, TBorderIcons Icons) {
    DWORD Style = WS_CAPTION | WS_CLIPCHILDREN;
    if (Border == bsDialog) {
        Style |= WS_POPUP;
    } else {
        Style |= WS_OVERLAPPED;
        if (Icons & biMinimize) Style |= WS_MINIMIZEBOX;
        if (Border == bsSizeable) {
            Style |= WS_THICKFRAME;
            if (Icons & biMaximize) Style |= WS_MAXIMIZEBOX;
        }
    }
    if (Icons & biSystemMenu) Style |= WS_SYSMENU;
    return Style;
}

DWORD ExStyleOf(TBorderStyle Border) {
    return Border == bsDialog ? WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT
                              : WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
}

// The local files of a drop, as program paths.
std::vector<String> DroppedFiles(HDROP Drop) {
    std::vector<String> Files;
    const UINT Count = DragQueryFileA(Drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT I = 0; I < Count; ++I) {
        const UINT Length = DragQueryFileA(Drop, I, nullptr, 0);
        std::string Path(Length + 1, '\0');
        DragQueryFileA(Drop, I, Path.data(), Length + 1);
        Path.resize(Length);
        if (!Path.empty()) Files.push_back(FromSystemPath(Path));
    }
    return Files;
}

// The windows that Tab visits on the form, in the order the controls were
// added, each control before the ones it holds: the order of the component
// framework and of the Linux build, whatever the windows' stacking.
void TabStops(const TWinControl* Parent, std::vector<HWND>& Stops) {
    for (int I = 0; I < Parent->ControlCount(); ++I) {
        const TControl* C = Parent->Controls(I);
        HWND W = Win32Bridge::Handle(C);
        if (!W || !IsWindowVisible(W) || !IsWindowEnabled(W)) continue;
        if (GetWindowLongPtrA(W, GWL_STYLE) & WS_TABSTOP) Stops.push_back(W);
        if (const auto* Holder = dynamic_cast<const TWinControl*>(C)) TabStops(Holder, Stops);
    }
}

HWND FirstTabStop(const TForm* Form) {
    std::vector<HWND> Stops;
    TabStops(Form, Stops);
    return Stops.empty() ? nullptr : Stops.front();
}

// Tab and Shift+Tab move the focus to the next or previous tab stop of the
// form, round; false when the key is not for that.
bool TabKey(const MSG& M) {
    if (M.message != WM_KEYDOWN || M.wParam != VK_TAB || GetKeyState(VK_CONTROL) < 0 ||
        GetKeyState(VK_MENU) < 0)
        return false;
    TForm* Form = FormOf(M.hwnd);
    if (!Form || (SendMessageA(M.hwnd, WM_GETDLGCODE, M.wParam, reinterpret_cast<LPARAM>(&M)) &
                  (DLGC_WANTTAB | DLGC_WANTALLKEYS)))
        return false;
    std::vector<HWND> Stops;
    TabStops(Form, Stops);
    if (Stops.empty()) return true;
    const bool Back = GetKeyState(VK_SHIFT) < 0;
    // The focus is a tab stop or inside one (a tab bar holds its pages).
    auto At = std::find(Stops.begin(), Stops.end(), M.hwnd);
    if (At == Stops.end())
        At = std::find_if(Stops.begin(), Stops.end(), [&](HWND W) { return IsChild(W, M.hwnd); });
    const auto N = static_cast<std::ptrdiff_t>(Stops.size());
    std::ptrdiff_t I = At - Stops.begin();
    if (At == Stops.end())
        I = Back ? N - 1 : 0;
    else
        I = (I + (Back ? N - 1 : 1)) % N;
    HWND Next = Stops[static_cast<size_t>(I)];
    SetFocus(Next);
    // A field reached by Tab has its whole text selected, as in dialogs.
    if (SendMessageA(Next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageA(Next, EM_SETSEL, 0, -1);
    return true;
}

// One message of a message loop, the access keys of the menu tool buttons
// and the dialog keys (Tab between the controls) first.
void DispatchOne(MSG& M) {
    if (MenuKey(M) || TabKey(M)) return;
    HWND Root = M.hwnd ? GetAncestor(M.hwnd, GA_ROOT) : nullptr;
    if (Root && FormOf(Root) && IsDialogMessageA(Root, &M)) return;
    TranslateMessage(&M);
    DispatchMessageA(&M);
}

// The focus a form had when it was last active.
const char* const FocusProperty = "TFormFocus";

// The form's window icon, which the window does not own: it goes when the
// icon changes and when the window goes.
const char* const IconProperty = "TFormIcon";

// Icon null: none.
void SetWindowIcon(HWND Wnd, HICON Icon) {
    auto Old = static_cast<HICON>(GetPropA(Wnd, IconProperty));
    SendMessageA(Wnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Icon));
    SendMessageA(Wnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Icon));
    if (Icon)
        SetPropA(Wnd, IconProperty, Icon);
    else
        RemovePropA(Wnd, IconProperty);
    if (Old) DestroyIcon(Old);
}

}  // namespace

namespace WinLayer {

void ProcessMessages() {
    MSG M;
    while (PeekMessageA(&M, nullptr, 0, 0, PM_REMOVE)) DispatchOne(M);
}

}  // namespace WinLayer

TWinApplication::~TWinApplication() {
    DestroyAppWindow();
    if (ComInitialized) CoUninitialize();
}

void RunPaintHandler(const std::function<void()>& Handler) {
    try {
        Handler();
    } catch (const std::exception&) {
        ShowLater(std::current_exception());
    }
}

// -------------------------------------------------------------------- TForm

namespace {

// What the form's window answers itself: closing, activation, drops.
void HookForm(TForm* Form, HWND Wnd) {
    Hooks(Wnd).Message = [Form, Wnd](UINT Msg, WPARAM W, LPARAM L, LRESULT& Result) {
        switch (Msg) {
            case WM_CLOSE:
                if (Win32Bridge::CloseRequested(Form)) ShowWindow(Wnd, SW_HIDE);
                Result = 0;
                return true;
            case WM_ACTIVATE:
                if (LOWORD(W) == WA_INACTIVE) {
                    HWND Focus = GetFocus();
                    if (Focus && IsChild(Wnd, Focus)) SetPropA(Wnd, FocusProperty, Focus);
                } else {
                    auto Focus = static_cast<HWND>(GetPropA(Wnd, FocusProperty));
                    if (!Focus || !IsWindow(Focus) || !IsChild(Wnd, Focus) ||
                        !IsWindowVisible(Focus) || !IsWindowEnabled(Focus))
                        Focus = FirstTabStop(Form);
                    if (Focus) SetFocus(Focus);
                }
                Result = 0;
                return true;
            case WM_DROPFILES: {
                auto Drop = reinterpret_cast<HDROP>(W);
                const std::vector<String> Files = DroppedFiles(Drop);
                DragFinish(Drop);
                if (Form->OnDropFiles && !Files.empty())
                    RunHandler([&] { Form->OnDropFiles(Form, Files); });
                Result = 0;
                return true;
            }
            case WM_NCDESTROY:
                RemovePropA(Wnd, FocusProperty);
                SetWindowIcon(Wnd, nullptr);
                return false;
            default:
                (void)L;
                return false;
        }
    };
}

}  // namespace

void TForm::CreateNative() {
    // Until the application names it after the form, the window has the
    // class "TForm".
    HWND Wnd = CreateTopWindow("TForm", this, StyleOf(FBorderStyle, FBorderIcons),
                               ExStyleOf(FBorderStyle));
    FWidget = Wnd;
    HookForm(this, Wnd);
}

void TForm::CaptionChanged() { SetWindowTextA(FWidget, FCaption.c_str()); }

void TForm::IconChanged() { SetWindowIcon(FWidget, CreateWindowIcon(Win32Bridge::Image(Icon))); }

void TForm::ModalResultChanged() {
    // Wakes the modal loop.
    if (FModalResult != mrNone && FModal) PostMessageA(FWidget, WM_NULL, 0, 0);
}

int TForm::GetLeft() const {
    RECT R;
    GetWindowRect(FWidget, &R);
    return R.left;
}
int TForm::GetTop() const {
    RECT R;
    GetWindowRect(FWidget, &R);
    return R.top;
}
int TForm::GetWidth() const {
    RECT R;
    GetWindowRect(FWidget, &R);
    return R.right - R.left;
}
int TForm::GetHeight() const {
    RECT R;
    GetWindowRect(FWidget, &R);
    return R.bottom - R.top;
}

void TForm::UpdateBounds() {
    // Left and Top place the outer window; the size is the client area's.
    RECT R{0, 0, FClientWidth, FClientHeight};
    AdjustWindowRectEx(&R, static_cast<DWORD>(GetWindowLongPtrA(FWidget, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(FWidget, GWL_EXSTYLE)));
    SetWindowPos(FWidget, nullptr, FLeft, FTop, R.right - R.left, R.bottom - R.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    FWidth = FClientWidth;
    FHeight = FClientHeight;
    Realign();
}

void TForm::UpdateWindowFlags() {
    const bool WasVisible = IsWindowVisible(FWidget);
    DWORD Style = StyleOf(FBorderStyle, FBorderIcons) | (WasVisible ? WS_VISIBLE : 0);
    SetWindowLongPtrA(FWidget, GWL_STYLE, static_cast<LONG_PTR>(Style));
    SetWindowLongPtrA(FWidget, GWL_EXSTYLE, static_cast<LONG_PTR>(ExStyleOf(FBorderStyle)));
    SetWindowPos(FWidget, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    UpdateBounds();
}

void TForm::Paint(TWinPainter& Painter) {
    RECT R;
    GetClientRect(FWidget, &R);
    FillRect(Painter.DC, &R, SolidBrush(FColor));
}

void TForm::AfterConstruction() {
    // The window takes the class named after the form ("TForm1" for Form1),
    // so that tools can find it; its children move over.
    if (!Name.empty()) {
        HWND Old = FWidget;
        const String ClassName = "T" + Name;
        HWND Wnd =
            CreateTopWindow(ClassName.c_str(), this,
                            static_cast<DWORD>(GetWindowLongPtrA(Old, GWL_STYLE)) & ~WS_VISIBLE,
                            static_cast<DWORD>(GetWindowLongPtrA(Old, GWL_EXSTYLE)));
        if (Wnd) {
            SetWindowTextA(Wnd, FCaption.c_str());
            for (HWND Child = GetWindow(Old, GW_CHILD); Child;) {
                HWND Next = GetWindow(Child, GW_HWNDNEXT);
                SetParent(Child, Wnd);
                Child = Next;
            }
            for (WPARAM Kind : {ICON_BIG, ICON_SMALL})
                SendMessageA(Wnd, WM_SETICON, Kind, SendMessageA(Old, WM_GETICON, Kind, 0));
            Forget(Old);
            FWidget = Wnd;
            HookForm(this, Wnd);
            DestroyWindow(Old);
            FontChanged();
            UpdateBounds();
            // Every child went to the top as it moved: put back the order in
            // which the controls were added.
            for (int I = 0; I < ControlCount(); ++I)
                if (HWND C = Win32Bridge::Handle(Controls(I)))
                    SetWindowPos(C, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    DragAcceptFiles(FWidget, TRUE);
    if (OnCreate) RunHandler([this] { OnCreate(this); });
}

void TForm::MoveTo(int X, int Y) {
    SetWindowPos(FWidget, nullptr, X, Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::ScreenSize(int& AWidth, int& AHeight) {
    AWidth = GetSystemMetrics(SM_CXSCREEN);
    AHeight = GetSystemMetrics(SM_CYSCREEN);
}

void TForm::Show() {
    PlaceBeforeShow();
    // Focus rectangles and access-key underlines show from the start, not
    // only once the keyboard has been used.
    SendMessageA(FWidget, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL),
                 0);
    ShowWindow(FWidget, SW_SHOW);
    SetForegroundWindow(FWidget);
}

void TForm::Hide() { ShowWindow(FWidget, SW_HIDE); }

bool TForm::Showing() const { return IsWindowVisible(FWidget) != 0; }

TModalResult TForm::ShowModal() {
    PlaceBeforeShow();
    FModal = true;
    FModalResult = mrNone;
    // The other top-level windows of the program take no input meanwhile.
    std::vector<HWND> Disabled;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND W, LPARAM P) -> BOOL {
            auto* List = reinterpret_cast<std::vector<HWND>*>(P);
            if (IsWindowVisible(W) && IsWindowEnabled(W)) List->push_back(W);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&Disabled));
    Disabled.erase(std::remove(Disabled.begin(), Disabled.end(), FWidget.data()), Disabled.end());
    for (HWND W : Disabled) EnableWindow(W, FALSE);
    // Owned by the active window, so that it stays above it.
    SetWindowLongPtrA(FWidget, GWLP_HWNDPARENT,
                      reinterpret_cast<LONG_PTR>(Disabled.empty() ? nullptr : GetActiveWindow()));
    ShowWindow(FWidget, SW_SHOW);
    SetForegroundWindow(FWidget);
    MSG M;
    while (FModalResult == mrNone && !(Application && Application->FTerminated)) {
        const BOOL Got = GetMessageA(&M, nullptr, 0, 0);
        if (Got <= 0) {
            PostQuitMessage(static_cast<int>(M.wParam));
            break;
        }
        DispatchOne(M);
    }
    if (FModalResult == mrNone) FModalResult = mrCancel;
    TCloseAction Action = caHide;
    if (OnClose) RunHandler([&] { OnClose(this, Action); });
    for (HWND W : Disabled)
        if (IsWindow(W)) EnableWindow(W, TRUE);
    ShowWindow(FWidget, SW_HIDE);
    SetWindowLongPtrA(FWidget, GWLP_HWNDPARENT, 0);
    FModal = false;
    return FModalResult;
}

bool TForm::CloseShownWindow() {
    if (!IsWindowVisible(FWidget)) return false;
    SendMessageA(FWidget, WM_CLOSE, 0, 0);
    return true;
}

// ------------------------------------------------------------- TApplication

TApplication::TApplication(TComponent* AOwner)
    : TComponent(AOwner),
      Title(FieldProperty(FTitle, [this] { SetWindowTextA(AppWindow(), FTitle.c_str()); })) {}

TApplication::~TApplication() { Finalize(); }

void TApplication::Finalize() {
    while (!FForms.empty()) delete FForms.back();
    FNativeApp.reset();
}

namespace {

// A program without a console answers its options in a message box: help
// and version as information, an unknown option as an error. The files named
// are the arguments the program sees from then on.
void CheckCommandLine() {
    CommandLineOptions::TAnswer Answer =
        CommandLineOptions::Check(SystemCommandLine::ProgramArguments());
    if (Answer.Request != CommandLineOptions::TRequest::Start) {
        ShowMessageBox(
            Answer.Text, "Scrynex",
            Answer.Request == CommandLineOptions::TRequest::Refuse ? mtError : mtInformation);
        std::exit(Answer.ExitStatus());
    }
    SystemCommandLine::SetProgramArguments(std::move(Answer.Files));
}

}  // namespace

void TApplication::Initialize() {
    CheckCommandLine();
    if (!FNativeApp) {
        FNativeApp = std::make_unique<TWinApplication>();
        FNativeApp->ComInitialized =
            SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
        INITCOMMONCONTROLSEX Controls{
            sizeof(INITCOMMONCONTROLSEX),
            ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        InitCommonControlsEx(&Controls);
        AppWindow();
    }
}

void TApplication::Run() {
    if (FMainForm && !FTerminated) {
        FMainForm->Show();
        MSG M;
        while (!FTerminated && GetMessageA(&M, nullptr, 0, 0) > 0) DispatchOne(M);
    }
    Finalize();
}

void TApplication::Terminate() {
    FTerminated = true;
    for (TForm* F : FForms) F->EndModal();
    PostQuitMessage(0);
}
