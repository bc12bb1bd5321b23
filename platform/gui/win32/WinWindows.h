// The windows of the Win32 layer, for the layer's own sources only: what the
// native members of the classes hold, the hidden application window, the
// window class of the controls the layer draws itself, the state each
// window keeps, and the routing of the notifications that standard controls
// send to their parents (WindowProc.cpp).
//
// Window classes (stable, for tools that look for the windows):
//   "TApplication"   the hidden application window; controls wait on it
//                    until they get a parent, and it owns the tooltips
//   "T" + form name  a form, e.g. "TForm1" for the main window, "TForm2"
//                    for the About box
//   "TPanel", "TBevel", "TImage", "TControlBar", "TLabel", "TSpeedButton",
//   "TTabSheet"      the controls the layer draws itself
//   standard classes ToolbarWindow32, msctls_statusbar32, SysTabControl32,
//                    LISTBOX (owner-drawn, fixed height), EDIT
#pragma once

#include <windows.h>
// <windows.h> first: the common controls build on it.
#include <commctrl.h>

#include <functional>

#include "Win32Bridge.h"

// The native members of the layer's classes on Windows.
struct TWinWidgetGuard {
    HWND Wnd = nullptr;
};
struct TWinAction {
    UINT Id = 0;  // the menu command of the item
};
struct TWinMenu {
    HMENU Menu = nullptr;
    ~TWinMenu();
};
struct TWinActionGroup {};
struct TWinEventLoop {};
struct TWinApplication {
    bool ComInitialized = false;
    ~TWinApplication();
};

namespace WinLayer {

// What a window's parent is told and asked about it. Standard controls
// notify the parent they had when they were made (the application window),
// the dialog-style ones the parent they have: both end up here.
struct THooks {
    // WM_COMMAND from the window: the command number (a tool bar's button)
    // and the notification code.
    std::function<void(UINT Id, UINT Code)> Command;
    // WM_NOTIFY from the window; answers whether it was handled (Result).
    std::function<bool(NMHDR* Header, LRESULT& Result)> Notify;
    std::function<void(const DRAWITEMSTRUCT& Item)> DrawItem;
    std::function<void(MEASUREITEMSTRUCT& Item)> MeasureItem;
    // Answers the window's own messages first; true when handled.
    std::function<bool(UINT Msg, WPARAM W, LPARAM L, LRESULT& Result)> Message;
    // Alt+Key (a virtual-key code) for what the control holds (a tool bar's
    // menu buttons): runs it and answers true, or answers false.
    std::function<bool(WPARAM Key)> AccessKey;
    // A child control without a window of its own (a tool bar's button),
    // which the window shows: its Enabled or Visible changed; it leaves.
    std::function<void(TControl* Child)> ChildChanged;
    std::function<void(TControl* Child)> ChildRemoved;
};

// A tool bar's pictures: image lists made of its TImageList, and their
// greyed copies for disabled buttons.
struct TBarImages {
    HIMAGELIST Normal = nullptr;
    HIMAGELIST Disabled = nullptr;
    TBarImages() = default;
    TBarImages(const TBarImages&) = delete;
    TBarImages& operator=(const TBarImages&) = delete;
    ~TBarImages() { Clear(); }
    void Clear() {
        if (Normal) ImageList_Destroy(Normal);
        if (Disabled) ImageList_Destroy(Disabled);
        Normal = Disabled = nullptr;
    }
};

// What the layer keeps for one of its windows, on the window itself (a
// window property): the control the window belongs to, what its parent is
// told and asked about it, and what some kinds of window hold besides. It is
// made with the window, or on first use, and goes with the window.
struct TWindowState {
    TControl* Control = nullptr;
    THooks Hooks;
    TBarImages BarImages;  // a tool bar's
    // A list being filled in bulk with its drawing off, and the rows it has
    // room for.
    bool Filling = false;
    int Reserved = 0;
    // The window's own procedure, for a window of another class than the
    // layer's; the layer's comes before it.
    WNDPROC Proc = nullptr;
};

HINSTANCE Instance();
// The hidden application window, made on first use.
HWND AppWindow();
void DestroyAppWindow();

// A window of the layer's own class ClassName for Control, drawn by the
// control; a hidden child of the application window until it gets a parent.
HWND CreateLayerWindow(const char* ClassName, TControl* Control, DWORD Style = 0,
                       DWORD ExStyle = 0);
// A standard control of class ClassName, hidden, child of the application
// window.
HWND CreateStdWindow(const char* ClassName, TControl* Control, DWORD Style, DWORD ExStyle = 0);
// A top-level window of class ClassName (registered on first use).
HWND CreateTopWindow(const char* ClassName, TControl* Control, DWORD Style, DWORD ExStyle);

// The window's state, made on first use.
TWindowState& State(HWND Wnd);
// The window's state; null for a window that has none.
TWindowState* FindState(HWND Wnd);
THooks& Hooks(HWND Wnd);
THooks* FindHooks(HWND Wnd);
TControl* ControlOf(HWND Wnd);
// The window no longer reaches its control: the control is going.
void Forget(HWND Wnd);

// Menu commands and tool buttons: a command number for Run.
UINT NewCommand(std::function<void()> Run);
void ForgetCommand(UINT Id);
// Runs the command; false for an unknown number.
bool RunCommand(UINT Id);

// A solid brush of the colour, kept until the program ends.
HBRUSH SolidBrush(TColor Color);
// The control's background: its own colour.
COLORREF ColorOf(const TControl* Control);

// Shows Text as the window's tooltip while the mouse rests on it; empty
// text removes it.
void SetToolTip(HWND Wnd, const String& Text);

// Text size of S in the font.
SIZE TextSize(HFONT Font, const String& S);

// The form a window belongs to.
TForm* FormOf(HWND Wnd);

// Shows Failure in the default exception box once the current painting is
// over.
void ShowLater(std::exception_ptr Failure);

// Dispatches the messages that are waiting, as the message loop does.
void ProcessMessages();

// Runs Run once the program is back in a message loop: after the handler
// that is running now.
void RunLater(std::function<void()> Run);

// The window procedure of the layer's own classes and of the forms.
LRESULT CALLBACK LayerProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);

// Handles Alt+letter for the access keys of the form's controls (the tool
// buttons that stand in for a menu bar); true when the message was taken.
bool MenuKey(const MSG& Msg);

// WM_MEASUREITEM and WM_DRAWITEM of a menu item's picture; false for
// other items.
bool MenuPicture(UINT Msg, LPARAM L);

// A sunken (Lowered) or raised one-pixel frame just inside R.
void DrawBevelRect(HDC DC, const TRect& R, bool Lowered);

}  // namespace WinLayer
