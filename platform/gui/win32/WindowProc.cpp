// The windows' side of the layer: the window classes and the making of the
// windows, the state each window keeps, the window procedures that hand
// messages and notifications on to the controls, the menu commands, and the
// access keys of the form.
#include <map>
#include <memory>

#include "Controls.h"
#include "Forms.h"
#include "WinWindows.h"

namespace WinLayer {

namespace {

// These are private messages posted to the application window. The LPARAM of each is a heap object
// that the handler in Handle takes over and frees.
constexpr UINT WM_SHOWLATER = WM_APP + 1;
constexpr UINT WM_RUNLATER = WM_APP + 2;

// The window property that holds a window's TWindowState.
const char* const StateProperty = "TWindowState";

// The map is built on first call and maps command numbers to their actions. NewCommand fills it,
// ForgetCommand removes entries, and RunCommand and WM_COMMAND read it.
std::map<UINT, std::function<void()>>& Commands() {
    static std::map<UINT, std::function<void()>> Map;
    return Map;
}

// Command numbers start at 100 and only grow, so a number is never given out twice while the
// program runs.
UINT GNextCommand = 100;
// Each child window gets the next id from here. WM_MEASUREITEM finds its child by this id through
// GetDlgItem, so the ids must stay distinct.
UINT GNextChildId = 1000;

void RegisterLayerClass(const char* ClassName) {
    WNDCLASSEXA C{};
    // A class already registered is found here, so repeated calls register it only once.
    if (GetClassInfoExA(Instance(), ClassName, &C)) return;
    C.cbSize = sizeof C;
    // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive at all; Handle treats it like a press.
    C.style = CS_DBLCLKS;
    C.lpfnWndProc = LayerProc;
    C.hInstance = Instance();
    C.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    C.lpszClassName = ClassName;
    RegisterClassExA(&C);
}

// Frees the window's state; the window is going.
void Release(HWND Wnd) { delete static_cast<TWindowState*>(RemovePropA(Wnd, StateProperty)); }

// The window procedure put before a standard control's own: the control's
// Message hook first, and the window's state goes with the window.
LRESULT CALLBACK StdProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
    const TWindowState* State = FindState(Wnd);
    // Once Release has removed the state, the remaining messages go to the class's own procedure.
    const WNDPROC Proc = State && State->Proc
                             ? State->Proc
                             : reinterpret_cast<WNDPROC>(GetClassLongPtrA(Wnd, GCLP_WNDPROC));
    if (State && State->Hooks.Message) {
        // Nothing thrown may leave a window procedure.
        const auto Message = State->Hooks.Message;
        LRESULT Answer = 0;
        bool Answered = false;
        RunHandler([&] { Answered = Message(Msg, W, L, Answer); });
        // WM_NCDESTROY always reaches the original procedure, even when the hook answered it, so
        // that Release below runs after that procedure is done.
        if (Answered && Msg != WM_NCDESTROY) return Answer;
    }
    const LRESULT Result = CallWindowProcA(Proc, Wnd, Msg, W, L);
    if (Msg == WM_NCDESTROY) Release(Wnd);
    return Result;
}

// Puts a new state on the window. A window of another class than the
// layer's own gets StdProc before its own procedure, so that its state goes
// with it too.
TWindowState& Attach(HWND Wnd, bool LayerClass) {
    // The window property owns the state. Release deletes it on WM_NCDESTROY, in StdProc or in
    // Handle.
    auto* State = new TWindowState;
    SetPropA(Wnd, StateProperty, State);
    if (!LayerClass)
        State->Proc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StdProc)));
    return *State;
}

TShiftState ShiftOf(WPARAM W) {
    TShiftState S = 0;
    if (W & MK_SHIFT) S |= ssShift;
    if (W & MK_CONTROL) S |= ssCtrl;
    // Mouse messages carry no Alt flag in WPARAM, so the key's current state is read instead. A
    // negative value means the key is down.
    if (GetKeyState(VK_MENU) < 0) S |= ssAlt;
    if (W & MK_LBUTTON) S |= ssLeft;
    if (W & MK_RBUTTON) S |= ssRight;
    if (W & MK_MBUTTON) S |= ssMiddle;
    return S;
}

LRESULT ColorMessage(HWND Child, HDC DC) {
    TControl* C = ControlOf(Child);
    // Answering 0 makes the caller fall back to the default colours.
    if (!C) return 0;
    SetBkColor(DC, ColorOf(C));
    SetTextColor(DC, WinColor(C->Font->Color));
    // The brush lives until the program ends, so nothing here deletes it.
    return reinterpret_cast<LRESULT>(SolidBrush(C->Color));
}

LRESULT Handle(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
    if (Msg == WM_NCCREATE) {
        // lpCreateParams carries the control given by CreateLayerWindow or CreateTopWindow.
        // Windows made with none get no state here.
        auto* Create = reinterpret_cast<CREATESTRUCTA*>(L);
        if (Create->lpCreateParams)
            Attach(Wnd, true).Control = static_cast<TControl*>(Create->lpCreateParams);
        return DefWindowProcA(Wnd, Msg, W, L);
    }
    TWindowState* State = FindState(Wnd);
    THooks* H = State ? &State->Hooks : nullptr;
    TControl* Control = State ? State->Control : nullptr;
    LRESULT Result = 0;
    if (H && H->Message && H->Message(Msg, W, L, Result)) {
        // The state goes with the window, whatever its hook answered.
        if (Msg == WM_NCDESTROY) Release(Wnd);
        return Result;
    }
    switch (Msg) {
        case WM_NCDESTROY:
            Release(Wnd);
            break;
        case WM_ERASEBKGND:
            // Returning 1 tells the system the background is erased. A window with no control
            // falls through to DefWindowProcA.
            if (Control) {
                RECT R;
                GetClientRect(Wnd, &R);
                FillRect(reinterpret_cast<HDC>(W), &R, SolidBrush(Control->Color));
                return 1;
            }
            break;
        case WM_PAINT:
            // Controls that do not paint themselves fall through to DefWindowProcA, which
            // validates the area.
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
            // Capturing the mouse on the press makes the release arrive here even when it happens
            // outside the window.
            SetCapture(Wnd);
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == Wnd) {
                ReleaseCapture();
                RECT R;
                GetClientRect(Wnd, &R);
                const POINT P{static_cast<short>(LOWORD(L)), static_cast<short>(HIWORD(L))};
                // PtInRect leaves out the right and bottom edges, so a release there counts as
                // outside.
                if (Control) Win32Bridge::MouseReleased(Control, PtInRect(&R, P) != 0);
            }
            return 0;
        case WM_SETCURSOR:
            // Every other cursor falls through to DefWindowProcA, which shows the class's arrow.
            if (Control && LOWORD(L) == HTCLIENT && Win32Bridge::CursorOf(Control) == crHandPoint) {
                SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));
                return TRUE;
            }
            break;
        case WM_COMMAND:
            // A nonzero L is a child control's handle. Zero means a menu or an accelerator, whose
            // command number is the low word.
            if (L != 0) {
                if (THooks* Child = FindHooks(reinterpret_cast<HWND>(L)); Child && Child->Command)
                    Child->Command(LOWORD(W), HIWORD(W));
            } else {
                RunCommand(LOWORD(W));
            }
            return 0;
        case WM_NOTIFY: {
            // From a child, or from a window that speaks for one (a tool
            // bar's own tooltip).
            auto* Header = reinterpret_cast<NMHDR*>(L);
            if (THooks* Child = FindHooks(Header->hwndFrom); Child && Child->Notify) {
                LRESULT R = 0;
                if (Child->Notify(Header, R)) return R;
            }
            break;
        }
        case WM_DRAWITEM: {
            // Menu pictures are answered first. The remaining items go to the owner-drawn control
            // named in hwndItem.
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
                // The structure carries no window handle, so the child is looked up by its id.
                if (THooks* Child = FindHooks(GetDlgItem(Wnd, static_cast<int>(Item->CtlID)));
                    Child && Child->MeasureItem)
                    Child->MeasureItem(*Item);
                // Non-menu items are answered as handled even when no hook is set.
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
            // The copy is taken and the heap object deleted before the rethrow, so leaving through
            // the exception frees nothing twice and leaks nothing.
            const std::exception_ptr F = *Failure;
            delete Failure;
            RunHandler([F] { std::rethrow_exception(F); });
            return 0;
        }
        case WM_RUNLATER: {
            // The unique_ptr deletes the function that RunLater allocated once this case returns.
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

// Offers Alt+Key to the visible windowed controls under Parent, depth first
// in the order they were added; true once one took it.
bool OfferAccessKey(TWinControl* Parent, WPARAM Key) {
    for (int I = 0; I < Parent->ControlCount(); ++I) {
        // Controls without a window of their own fail the cast and are skipped, along with their
        // children.
        auto* C = dynamic_cast<TWinControl*>(Parent->Controls(I));
        if (!C || !C->Visible) continue;
        if (const THooks* H = FindHooks(Win32Bridge::Handle(C)); H && H->AccessKey) {
            // The control may go while the key runs.
            const auto Take = H->AccessKey;
            if (Take(Key)) return true;
        }
        // The search is depth first: a control's own children come before its later siblings.
        if (OfferAccessKey(C, Key)) return true;
    }
    return false;
}

}  // namespace

// A null name gives the handle of the program's own executable.
HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

HWND CreateLayerWindow(const char* ClassName, TControl* Control, DWORD Style, DWORD ExStyle) {
    RegisterLayerClass(ClassName);
    // The window starts at zero size. Control goes in as the create parameter, so Handle attaches
    // its state on WM_NCCREATE.
    return CreateWindowExA(
        ExStyle, ClassName, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | Style, 0, 0, 0, 0,
        AppWindow(), reinterpret_cast<HMENU>(UINT_PTR(GNextChildId++)), Instance(), Control);
}

HWND CreateStdWindow(const char* ClassName, TControl* Control, DWORD Style, DWORD ExStyle) {
    HWND Wnd = CreateWindowExA(ExStyle, ClassName, "", WS_CHILD | WS_CLIPSIBLINGS | Style, 0, 0, 0,
                               0, AppWindow(), reinterpret_cast<HMENU>(UINT_PTR(GNextChildId++)),
                               Instance(), nullptr);
    // A standard class never runs LayerProc, so State attaches the state here, putting StdProc
    // before the window's own procedure.
    if (Wnd) State(Wnd).Control = Control;
    return Wnd;
}

HWND CreateTopWindow(const char* ClassName, TControl* Control, DWORD Style, DWORD ExStyle) {
    RegisterLayerClass(ClassName);
    // A top-level window has no parent and no menu. It gets its state on WM_NCCREATE, like the
    // layer's child windows.
    return CreateWindowExA(ExStyle, ClassName, "", Style, 0, 0, 0, 0, nullptr, nullptr, Instance(),
                           Control);
}

TWindowState* FindState(HWND Wnd) {
    return Wnd ? static_cast<TWindowState*>(GetPropA(Wnd, StateProperty)) : nullptr;
}

TWindowState& State(HWND Wnd) {
    // Attaching with false subclasses the window, so State must create state only for windows that
    // are not of the layer's classes.
    if (TWindowState* Found = FindState(Wnd)) return *Found;
    return Attach(Wnd, false);
}

THooks& Hooks(HWND Wnd) { return State(Wnd).Hooks; }

THooks* FindHooks(HWND Wnd) {
    TWindowState* Found = FindState(Wnd);
    return Found ? &Found->Hooks : nullptr;
}

TControl* ControlOf(HWND Wnd) {
    const TWindowState* Found = FindState(Wnd);
    return Found ? Found->Control : nullptr;
}

void Forget(HWND Wnd) {
    if (TWindowState* Found = FindState(Wnd)) {
        // The state stays until the window is destroyed. With the control and hooks cleared, later
        // messages get the default handling.
        Found->Control = nullptr;
        Found->Hooks = THooks();
    }
}

UINT NewCommand(std::function<void()> Run) {
    const UINT Id = GNextCommand++;
    // With numbers from 100 up, the first command is 100, the next 101, and so on.
    Commands()[Id] = std::move(Run);
    return Id;
}

void ForgetCommand(UINT Id) { Commands().erase(Id); }

bool RunCommand(UINT Id) {
    const auto I = Commands().find(Id);
    // An empty function counts as unknown.
    if (I == Commands().end() || !I->second) return false;
    // The command may go away while it runs (a form that is freed).
    const std::function<void()> Run = I->second;
    Run();
    return true;
}

TForm* FormOf(HWND Wnd) {
    if (!Wnd) return nullptr;
    // The window's root ancestor is taken. The result is null when that root belongs to no form.
    return dynamic_cast<TForm*>(ControlOf(GetAncestor(Wnd, GA_ROOT)));
}

void ShowLater(std::exception_ptr Failure) {
    // Posting rather than sending makes the failure surface only after the current message,
    // painting included, has returned.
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
    // When RunHandler took an exception, Done stays false and the answer is 0.
    return Done ? Result : 0;
}

bool MenuKey(const MSG& Msg) {
    // Bit 29 of lParam is set while Alt is held down. A held Ctrl rules the key out, which lets
    // AltGr through, since Windows reports it as Ctrl+Alt.
    if (Msg.message != WM_SYSKEYDOWN || !(Msg.lParam & (1 << 29)) || GetKeyState(VK_CONTROL) < 0)
        return false;
    TForm* Form = FormOf(Msg.hwnd);
    // A disabled form, as under a modal dialog, takes no access keys.
    if (!Form || !IsWindowEnabled(Win32Bridge::Handle(Form))) return false;
    return OfferAccessKey(Form, Msg.wParam);
}

}  // namespace WinLayer
