/*
 * Builds tool bars, page controls and status bars on the common controls. A tool button has no
 * window: it is an entry of its bar's toolbar window whose dwData points back at the TToolButton
 * and whose command id comes from a global counter. The helpers find a button's entry either by
 * scanning for that pointer or through its command id. ArrangeButtons lays the buttons out left to
 * right and copies each button's properties into its entry. The bar's hooks turn clicks, tooltip
 * questions, access keys, child changes and removals into calls on the buttons. A page control
 * keeps one tab per TTabSheet child, in child order, and shows only the sheet at the selected
 * tab's index.
 */
#include "ComCtrls.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "ImgList.h"
#include "Menus.h"
#include "WinWindows.h"

using namespace WinLayer;

namespace {

// Ids only count up, across all bars, so within one bar an id names exactly one entry.
UINT GNextButtonId = 1;

// The pictures in light grey, their transparency kept.
HIMAGELIST CreateGreyImageList(const TImageList& List) {
    // The image list is sized for List.Count() pictures and grows by one at a time.
    HIMAGELIST L =
        ImageList_Create(List.Width, List.Height, ILC_COLOR32 | ILC_MASK, List.Count(), 1);
    if (!L) return nullptr;
    for (int I = 0; I < List.Count(); ++I) {
        TWinImage Picture;
        if (const TBitmap* P = Win32Bridge::Picture(&List, I)) Picture = Win32Bridge::Image(P);
        if (Picture.Width != List.Width || Picture.Height != List.Height)
            Picture.Resize(List.Width, List.Height);
        const TWinImage Grey = GreyedImage(Picture);
        // Added as an icon so the mask, and with it the transparency, is kept.
        ImageList_AddIcon(L, Grey.Icon());
    }
    return L;
}

int ButtonCount(HWND Bar) { return static_cast<int>(SendMessageA(Bar, TB_BUTTONCOUNT, 0, 0)); }

// The position of the button on the tool bar window; -1 when it has none.
int ButtonIndex(HWND Bar, const TControl* Button) {
    // A linear scan over all entries, asking the window for each one.
    for (int I = 0, N = ButtonCount(Bar); I < N; ++I) {
        TBBUTTON B{};
        SendMessageA(Bar, TB_GETBUTTON, static_cast<WPARAM>(I), reinterpret_cast<LPARAM>(&B));
        // dwData holds the TControl pointer stored by SetToolBar.
        if (reinterpret_cast<const TControl*>(B.dwData) == Button) return I;
    }
    return -1;
}

int ButtonId(HWND Bar, const TControl* Button) {
    const int I = ButtonIndex(Bar, Button);
    if (I < 0) return -1;
    TBBUTTON B{};
    SendMessageA(Bar, TB_GETBUTTON, static_cast<WPARAM>(I), reinterpret_cast<LPARAM>(&B));
    return B.idCommand;
}

TToolButton* ButtonOfId(HWND Bar, UINT Id) {
    // TB_COMMANDTOINDEX answers -1 for an id the bar does not have.
    const LRESULT I = SendMessageA(Bar, TB_COMMANDTOINDEX, Id, 0);
    if (I < 0) return nullptr;
    TBBUTTON B{};
    SendMessageA(Bar, TB_GETBUTTON, static_cast<WPARAM>(I), reinterpret_cast<LPARAM>(&B));
    // The result is null when the entry's control is not a TToolButton.
    return dynamic_cast<TToolButton*>(reinterpret_cast<TControl*>(B.dwData));
}

String WithoutAccessMarks(String S) {
    // Every '&' goes, including both of a doubled "&&". "&File" measures as "File".
    S.erase(std::remove(S.begin(), S.end(), '&'), S.end());
    return S;
}

// Brings a tool bar's button up to date with its properties.
void SyncToolButton(TControl* Control) {
    auto* Button = dynamic_cast<TToolButton*>(Control);
    // Only buttons whose parent is a TToolBar have an entry to update; any other control returns
    // here.
    auto* Bar = Button ? dynamic_cast<TToolBar*>(Button->Parent()) : nullptr;
    if (!Bar) return;
    HWND W = Win32Bridge::Handle(Bar);
    const int Id = ButtonId(W, Button);
    // A button not yet added to the bar's window has no entry, so nothing is sent.
    if (Id < 0) return;
    const bool Separator = Button->Style() == tbsSeparator;
    TImageList* Images = Bar->Images;
    const int Image = Button->ImageIndex;
    // Separators and bars without captions get empty text. Text must live until the message
    // returns, because pszText points into it.
    std::string Text = Bar->ShowCaptions() && !Separator ? Button->Caption() : String();
    TBBUTTONINFOA Info{};
    Info.cbSize = sizeof Info;
    Info.dwMask = TBIF_STATE | TBIF_STYLE | TBIF_SIZE | TBIF_IMAGE | TBIF_TEXT;
    // The state is rebuilt from Enabled and Visible alone, so any other state bit of the entry is
    // cleared.
    Info.fsState = static_cast<BYTE>((Button->Enabled() ? TBSTATE_ENABLED : 0) |
                                     (Button->Visible() ? 0 : TBSTATE_HIDDEN));
    Info.fsStyle = static_cast<BYTE>(Separator ? BTNS_SEP : BTNS_BUTTON);
    // A negative width becomes 0 before it is narrowed to a WORD.
    Info.cx = static_cast<WORD>(std::max(Button->BoundsRect().Width(), 0));
    // For a separator the image field carries its width, as toolbar separators use it. For a
    // button, an index outside the list, or a bar with no Images, gives I_IMAGENONE: index 5 with
    // 3 pictures shows none.
    Info.iImage = !Separator && Images && Image >= 0 && Image < Images->Count()
                      ? Image
                      : (Separator ? Info.cx : I_IMAGENONE);
    Info.pszText = Text.data();
    SendMessageA(W, TB_SETBUTTONINFOA, static_cast<WPARAM>(Id), reinterpret_cast<LPARAM>(&Info));
}

// What the tool bar's window answers for its buttons: their clicks, their
// hints (asked by the bar's own tooltip), their access keys, their changes
// and their leaving.
void HookToolBar(TToolBar* Bar, HWND W) {
    THooks& H = Hooks(W);
    H.Command = [W](UINT Id, UINT Code) {
        // Only BN_CLICKED clicks a button; an id with no button is ignored.
        if (Code != BN_CLICKED) return;
        if (TToolButton* B = ButtonOfId(W, Id)) RunHandler([B] { B->Click(); });
    };
    H.Notify = [W](NMHDR* Header, LRESULT& Result) {
        if (Header->code != TTN_GETDISPINFOA && Header->code != TTN_GETDISPINFOW) return false;
        // Static, because the tooltip reads lpszText after Notify has returned. Each question
        // overwrites the previous answer.
        static std::string Text;
        static std::wstring Wide;
        TToolButton* B = ButtonOfId(W, static_cast<UINT>(Header->idFrom));
        // The hint is empty for an unknown id or when the button's ShowHint is off.
        Text = B && B->ShowHint() ? B->Hint() : String();
        if (Header->code == TTN_GETDISPINFOA) {
            auto* Info = reinterpret_cast<NMTTDISPINFOA*>(Header);
            Info->lpszText = Text.data();
            Info->hinst = nullptr;
        } else {
            // With -1 as the length, N counts the terminating NUL. The max with 1 keeps at least
            // one L'\0', so lpszText always points to a terminated string, even when the
            // conversion gives 0.
            const int N = MultiByteToWideChar(CP_ACP, 0, Text.c_str(), -1, nullptr, 0);
            Wide.assign(static_cast<size_t>(std::max(N, 1)), L'\0');
            MultiByteToWideChar(CP_ACP, 0, Text.c_str(), -1, Wide.data(), N);
            auto* Info = reinterpret_cast<NMTTDISPINFOW*>(Header);
            Info->lpszText = Wide.data();
            Info->hinst = nullptr;
        }
        Result = 0;
        return true;
    };
    // The bar's own tooltip, made only once the bar needs one, asks the bar
    // for a button's hint, and the bar passes the question on to its parent
    // as the tooltip's. The first question gives the tooltip the bar's
    // Notify, which the parent's window procedure then finds.
    H.Message = [W](UINT Msg, WPARAM, LPARAM L, LRESULT&) {
        // Only WM_NOTIFY is looked at. Both paths return false.
        if (Msg != WM_NOTIFY) return false;
        HWND From = reinterpret_cast<NMHDR*>(L)->hwndFrom;
        // Runs once per tooltip: only while the sender has no hooks yet and is the bar's own
        // tooltip window. The bar's Notify is copied only if the bar still has hooks.
        if (!FindHooks(From) &&
            From == reinterpret_cast<HWND>(SendMessageA(W, TB_GETTOOLTIPS, 0, 0)))
            if (const THooks* Bar = FindHooks(W)) Hooks(From).Notify = Bar->Notify;
        return false;
    };
    // Alt and the letter after the & of a menu button's caption.
    H.AccessKey = [Bar](WPARAM Key) {
        for (int I = 0; I < Bar->ControlCount(); ++I) {
            auto* B = dynamic_cast<TToolButton*>(Bar->Controls(I));
            // Hidden, disabled and non-menu buttons are skipped.
            if (!B || !B->Visible || !B->MenuItem() || !B->Enabled) continue;
            const String Caption = B->Caption;
            const size_t Amp = Caption.find('&');
            // A caption with no '&', or one that ends in '&', has no access letter.
            if (Amp == String::npos || Amp + 1 >= Caption.size()) continue;
            // VkKeyScanA gives the virtual key in the low byte, or -1 when no key types the
            // character. For "&Edit", 'E' maps to 0x45, which must equal Key.
            const SHORT Code = VkKeyScanA(Caption[Amp + 1]);
            if (Code == -1 || static_cast<WPARAM>(Code & 0xFF) != Key) continue;
            RunHandler([B] { B->Click(); });
            return true;
        }
        return false;
    };
    H.ChildChanged = [](TControl* Button) { SyncToolButton(Button); };
    // The entry is deleted at the button's current index, found by its pointer.
    H.ChildRemoved = [W](TControl* Button) {
        const int I = ButtonIndex(W, Button);
        if (I >= 0) SendMessageA(W, TB_DELETEBUTTON, static_cast<WPARAM>(I), 0);
    };
}

}  // namespace

// -------------------------------------------------------------- TToolButton

// A button of its tool bar's window, with no window of its own.
HWND TToolButton::NewWidget(TToolButton*) { return nullptr; }

// The new entry gets a fresh id, no image and no string. UpdateButton then fills in the button's
// real properties and layout.
void TToolButton::SetToolBar(TToolBar* Bar) {
    FToolBar = Bar;
    HWND W = Win32Bridge::Handle(Bar);
    TBBUTTON B{};
    B.iBitmap = I_IMAGENONE;
    B.idCommand = static_cast<int>(GNextButtonId++);
    B.fsState = TBSTATE_ENABLED;
    B.fsStyle = BTNS_BUTTON;
    B.dwData = reinterpret_cast<DWORD_PTR>(static_cast<TControl*>(this));
    B.iString = -1;
    SendMessageA(W, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&B));
    UpdateButton();
}

void TToolButton::Click() {
    if (!FMenuItem) {
        Clicked();
        return;
    }
    // The drop-down of the item's sub-items, below the button.
    if (!FToolBar) return;
    HWND Bar = Win32Bridge::Handle(FToolBar);
    const int Id = ButtonId(Bar, this);
    RECT R{};
    SendMessageA(Bar, TB_GETRECT, static_cast<WPARAM>(Id), reinterpret_cast<LPARAM>(&R));
    // Maps the rectangle's two corner points from the bar's coordinates to the screen.
    MapWindowPoints(Bar, nullptr, reinterpret_cast<POINT*>(&R), 2);
    HWND Owner = GetAncestor(Bar, GA_ROOT);
    // The menu is owned by the bar's top-level window, or by the application window when there is
    // none.
    if (!Owner || Owner == AppWindow()) Owner = AppWindow();
    // The button's rectangle is excluded so the menu does not cover it. With TPM_VERTICAL the menu
    // opens below the button, or above it if there is no room.
    TPMPARAMS Exclude{sizeof(TPMPARAMS), R};
    // The button stays pressed while the menu is open, because TrackPopupMenuEx blocks until it
    // closes.
    SendMessageA(Bar, TB_PRESSBUTTON, static_cast<WPARAM>(Id), TRUE);
    const UINT Command = static_cast<UINT>(TrackPopupMenuEx(
        Win32Bridge::SubMenu(FMenuItem)->Menu,
        TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_VERTICAL | TPM_LEFTBUTTON, R.left,
        R.bottom, Owner, &Exclude));
    // The bar's window may be destroyed during the menu loop, so it is released only while it
    // still exists.
    if (IsWindow(Bar)) SendMessageA(Bar, TB_PRESSBUTTON, static_cast<WPARAM>(Id), FALSE);
    // With TPM_RETURNCMD the call answers the chosen item's id, or 0 when the menu is dismissed,
    // and 0 runs nothing.
    if (Command) RunCommand(Command);
}

void TToolButton::UpdateButton() {
    // On a bar the whole bar is laid out again, which also syncs this button. Otherwise
    // SyncToolButton returns early when there is no bar parent.
    if (FToolBar)
        FToolBar->ArrangeButtons();
    else
        SyncToolButton(this);
}

// ----------------------------------------------------------------- TToolBar

HWND TToolBar::NewWidget(TToolBar* Bar) {
    HWND W = CreateStdWindow(
        TOOLBARCLASSNAMEA, Bar,
        TBSTYLE_TOOLTIPS | TBSTYLE_TRANSPARENT | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER);
    // The toolbar needs the TBBUTTON size before any button is added.
    SendMessageA(W, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    HookToolBar(Bar, W);
    return W;
}

void TToolBar::ArrangeButtons() {
    HWND W = FWidget;
    if (!W) return;
    LONG_PTR Style = GetWindowLongPtrA(W, GWL_STYLE);
    Style = FFlat ? (Style | TBSTYLE_FLAT) : (Style & ~LONG_PTR(TBSTYLE_FLAT));
    SetWindowLongPtrA(W, GWL_STYLE, Style);

    // The pictures: an image list of the TImageList, or none.
    TBarImages& Lists = State(W).BarImages;
    // The previous lists are cleared and rebuilt on every arrange, so a changed TImageList is
    // picked up.
    Lists.Clear();
    if (FImages) {
        Lists.Normal = CreateWinImageList(*FImages);
        Lists.Disabled = CreateGreyImageList(*FImages);
    }
    // Without Images both lists are null and the picture size is 0 x 0.
    SendMessageA(W, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(Lists.Normal));
    SendMessageA(W, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(Lists.Disabled));
    if (FImages)
        SendMessageA(W, TB_SETBITMAPSIZE, 0, MAKELPARAM(FImages->Width, FImages->Height));
    else
        SendMessageA(W, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
    SendMessageA(W, TB_SETBUTTONSIZE, 0, MAKELPARAM(FButtonWidth, FButtonHeight));

    const HFONT F = Win32Bridge::Font(*Font);
    int X = 0;
    for (int I = 0; I < ControlCount(); ++I) {
        auto* B = dynamic_cast<TToolButton*>(Controls(I));
        if (!B) continue;
        int Wd = FButtonWidth;
        if (B->Style() == tbsSeparator) {
            // A separator keeps its own width, or 8 pixels when it has none.
            Wd = B->BoundsRect().Width() > 0 ? B->BoundsRect().Width() : 8;
        } else if (FShowCaptions) {
            // A captioned button is its text width plus 12, but never narrower than FButtonWidth.
            // Text 70 wide gives 82, and text 10 wide gives FButtonWidth if that is larger than
            // 22.
            Wd = std::max<int>(FButtonWidth, TextSize(F, WithoutAccessMarks(B->Caption())).cx + 12);
        }
        const TRect Old = B->BoundsRect();
        // SetBounds is called only when the position or size differs.
        if (Old.Left != X || Old.Top != 0 || Old.Width() != Wd || Old.Height() != FButtonHeight)
            B->SetBounds(X, 0, Wd, FButtonHeight);
        SyncToolButton(B);
        // Buttons are placed from x 0, each starting where the previous one ended.
        X += Wd;
    }
    InvalidateRect(W, nullptr, TRUE);
}

// ------------------------------------------------------------ TPageControl

namespace {

// Non-sheet children are skipped. A page's index in this list is its tab's index.
std::vector<TTabSheet*> PagesOf(const TPageControl* Control) {
    std::vector<TTabSheet*> Pages;
    for (int I = 0; I < Control->ControlCount(); ++I)
        if (auto* P = dynamic_cast<TTabSheet*>(Control->Controls(I))) Pages.push_back(P);
    return Pages;
}

// Shows the page of the selected tab, hides the others.
void ShowSelectedPage(TPageControl* Control) {
    HWND W = Win32Bridge::Handle(Control);
    // With no tab selected Sel is -1, and every page is hidden.
    const int Sel = TabCtrl_GetCurSel(W);
    const std::vector<TTabSheet*> Pages = PagesOf(Control);
    for (size_t I = 0; I < Pages.size(); ++I)
        if (HWND P = Win32Bridge::Handle(Pages[I])) {
            if (static_cast<int>(I) == Sel) {
                ShowWindow(P, SW_SHOWNA);
                // The shown page is raised to the top of the z-order without activating it.
                SetWindowPos(P, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            } else {
                ShowWindow(P, SW_HIDE);
            }
        }
}

}  // namespace

HWND TTabSheet::NewWidget(TTabSheet* Sheet) {
    // As a control parent, the sheet lets dialog keys move into its controls.
    return CreateLayerWindow("TTabSheet", Sheet, 0, WS_EX_CONTROLPARENT);
}

HWND TPageControl::NewWidget(TPageControl* Control) {
    // A control parent, as its pages are: the dialog keys reach the controls
    // on the pages.
    HWND W =
        CreateStdWindow(WC_TABCONTROLA, Control, WS_CLIPCHILDREN | WS_TABSTOP, WS_EX_CONTROLPARENT);
    Hooks(W).Notify = [Control](NMHDR* Header, LRESULT& Result) {
        // Only a selection change is handled here; other notifications return false.
        if (Header->code != TCN_SELCHANGE) return false;
        ShowSelectedPage(Control);
        Result = 0;
        return true;
    };
    return W;
}

void TPageControl::HotTrackChanged() {
    LONG_PTR S = GetWindowLongPtrA(FWidget, GWL_STYLE);
    // Toggles only the hot-track bit and keeps the rest of the style.
    S = FHotTrack ? (S | TCS_HOTTRACK) : (S & ~LONG_PTR(TCS_HOTTRACK));
    SetWindowLongPtrA(FWidget, GWL_STYLE, S);
}

void TPageControl::TabHeightChanged() {
    // A height of 0 or less leaves the tab size as it is, but the layout is redone anyway.
    if (FTabHeight > 0) SendMessageA(FWidget, TCM_SETITEMSIZE, 0, MAKELPARAM(0, FTabHeight));
    Realign();
}

TTabSheet* TPageControl::GetActivePage() const {
    const int Sel = TabCtrl_GetCurSel(FWidget.data());
    const std::vector<TTabSheet*> Pages = PagesOf(this);
    // Null when no tab is selected or the index is past the last page.
    return Sel >= 0 && Sel < static_cast<int>(Pages.size()) ? Pages[size_t(Sel)] : nullptr;
}

void TPageControl::SetActivePage(TTabSheet* Page) {
    const std::vector<TTabSheet*> Pages = PagesOf(this);
    const auto I = std::find(Pages.begin(), Pages.end(), Page);
    // A page that is not a child of this control changes nothing.
    if (I == Pages.end()) return;
    TabCtrl_SetCurSel(FWidget.data(), static_cast<int>(I - Pages.begin()));
    ShowSelectedPage(this);
}

void TPageControl::AddPage(TTabSheet* Page) {
    // The sheet fills the tab control's display area (ClientRect).
    Page->Parent = this;
    Page->Align = alClient;
    std::string Text = Page->Caption();
    TCITEMA Item{};
    Item.mask = TCIF_TEXT;
    Item.pszText = Text.data();
    const int Count = TabCtrl_GetItemCount(FWidget.data());
    // The tab is appended at index Count, the same position the page has among the sheets when it
    // is the newest child.
    SendMessageA(FWidget, TCM_INSERTITEMA, static_cast<WPARAM>(Count),
                 reinterpret_cast<LPARAM>(&Item));
    // Only the first page becomes selected; later pages leave the selection as it is.
    if (TabCtrl_GetCurSel(FWidget.data()) < 0) TabCtrl_SetCurSel(FWidget.data(), 0);
    ShowSelectedPage(this);
    Realign();
}

void TPageControl::PageCaptionChanged(TTabSheet* Page) {
    const std::vector<TTabSheet*> Pages = PagesOf(this);
    const auto I = std::find(Pages.begin(), Pages.end(), Page);
    if (I == Pages.end()) return;
    std::string Text = Page->Caption();
    TCITEMA Item{};
    Item.mask = TCIF_TEXT;
    Item.pszText = Text.data();
    // The tab at the page's index in child order gets the new caption.
    SendMessageA(FWidget, TCM_SETITEMA, static_cast<WPARAM>(I - Pages.begin()),
                 reinterpret_cast<LPARAM>(&Item));
    Realign();
}

// --------------------------------------------------------------- TStatusBar

HWND TStatusBar::NewWidget(TStatusBar* Bar) {
    // With these styles the status bar neither sizes nor places itself, and draws no divider, so
    // the layer's bounds decide where it goes.
    return CreateStdWindow(STATUSCLASSNAMEA, Bar, CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER);
}

// Switches the bar between one simple panel and its parts.
void TStatusBar::SimplePanelChanged() { SendMessageA(FWidget, SB_SIMPLE, FSimplePanel, 0); }

void TStatusBar::SimpleTextChanged() {
    // SB_SIMPLEID sets the text of the simple panel.
    SendMessageA(FWidget, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(FSimpleText.c_str()));
}

// The status bar of the common controls draws itself.
void TStatusBar::Paint(TWinPainter&) {}
