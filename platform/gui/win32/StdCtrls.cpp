#include "StdCtrls.h"

#include <algorithm>
#include <string>

#include "WinWindows.h"

using namespace WinLayer;

namespace {

// Rows go into a list in bulk, as the component framework's BeginUpdate and
// EndUpdate do it: the first row added switches the list's drawing off, and
// the fill ends once the program is back in its message loop, after the
// handler that added the rows, with one repaint. Without that, every row
// redraws the list and its scroll bar. Storage for the rows is reserved
// ahead, doubling, so that a row costs the same however many came before.
// The fill is kept in the list window's state, and goes with the window.
void EndFill(HWND W) {
    TWindowState* Fill = FindState(W);
    if (!Fill || !Fill->Filling) return;
    Fill->Filling = false;
    SendMessageA(W, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(W, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
}

// Makes room for one more row in a list filled with drawing off.
void FillOne(HWND W) {
    TWindowState& Fill = State(W);
    if (!Fill.Filling) {
        Fill.Filling = true;
        Fill.Reserved = 0;
        SendMessageA(W, WM_SETREDRAW, FALSE, 0);
        RunLater([W] { EndFill(W); });
    }
    const int Count = static_cast<int>(SendMessageA(W, LB_GETCOUNT, 0, 0));
    if (Count < Fill.Reserved) return;
    const int More = std::max(Count, 1024);
    // Room for the rows and, as a guess, 32 bytes of text each.
    SendMessageA(W, LB_INITSTORAGE, static_cast<WPARAM>(More), static_cast<LPARAM>(More) * 32);
    Fill.Reserved = Count + More;
}

}  // namespace

// -------------------------------------------------------------------- TEdit

TEdit::TEdit(TComponent* AOwner)
    : TWinControl(AOwner,
                  CreateStdWindow("EDIT", this, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE)),
      Text(
          [this] {
              HWND W = FWidget;
              std::string S(static_cast<size_t>(GetWindowTextLengthA(W)) + 1, '\0');
              S.resize(
                  static_cast<size_t>(GetWindowTextA(W, S.data(), static_cast<int>(S.size()))));
              return S;
          },
          [this](const String& S) { SetWindowTextA(FWidget, S.c_str()); }) {
    FColor = clWindow;
}

// ------------------------------------------------------------------- TLabel

HWND TLabel::NewWidget(TLabel* Label) { return CreateLayerWindow("TLabel", Label); }

void TLabel::AdjustSize() {
    if (!FAutoSize) return;
    const SIZE S = TextSize(Win32Bridge::Font(*Font), FCaption);
    SetBounds(FLeft, FTop, S.cx, S.cy);
}

void TLabel::Paint(TWinPainter& Painter) {
    HDC DC = Painter.DC;
    RECT R;
    GetClientRect(FWidget, &R);
    if (!FTransparent) FillRect(DC, &R, SolidBrush(FParent ? FParent->Color() : FColor));
    HGDIOBJ Old = SelectObject(DC, Win32Bridge::Font(*Font));
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, WinColor(Font->Color));
    TextOutA(DC, 0, 0, FCaption.data(), static_cast<int>(FCaption.size()));
    SelectObject(DC, Old);
}

// ----------------------------------------------------------------- TListBox

TListBox::TListBox(TComponent* AOwner)
    : TWinControl(AOwner,
                  CreateStdWindow("LISTBOX", this,
                                  WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                                      LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                                  WS_EX_CLIENTEDGE)),
      Items(this),
      ItemIndex([this] { return static_cast<int>(SendMessageA(View(), LB_GETCURSEL, 0, 0)); },
                [this](const int& I) {
                    SendMessageA(View(), LB_SETCURSEL, I < 0 || I >= Items->Count() ? -1 : I, 0);
                }),
      Style(FieldProperty(FStyle, [this] { InvalidateRect(View(), nullptr, TRUE); })),
      ItemHeight(FieldProperty(FItemHeight,
                               [this] {
                                   SendMessageA(View(), LB_SETITEMHEIGHT, 0, FItemHeight);
                                   InvalidateRect(View(), nullptr, TRUE);
                               })),
      BorderStyleSingle(FieldProperty(FBorder, [this] {
          HWND W = View();
          LONG_PTR Ex = GetWindowLongPtrA(W, GWL_EXSTYLE);
          Ex = FBorder ? (Ex | WS_EX_CLIENTEDGE) : (Ex & ~LONG_PTR(WS_EX_CLIENTEDGE));
          SetWindowLongPtrA(W, GWL_EXSTYLE, Ex);
          SetWindowPos(W, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      })) {
    FColor = clWindow;
    THooks& H = Hooks(View());
    H.Command = [this](UINT, UINT Code) {
        if (Code == LBN_SELCHANGE && !FFilling) Clicked();
    };
    H.MeasureItem = [this](MEASUREITEMSTRUCT& Item) {
        Item.itemHeight = static_cast<UINT>(FItemHeight);
    };
    H.DrawItem = [this](const DRAWITEMSTRUCT& Item) {
        const TRect R =
            Rect(Item.rcItem.left, Item.rcItem.top, Item.rcItem.right, Item.rcItem.bottom);
        TWinPainter Painter{Item.hDC};
        // An empty list with the focus: just the focus rectangle.
        if (static_cast<int>(Item.itemID) < 0) {
            if (Item.itemState & ODS_FOCUS) DrawFocusRect(Item.hDC, &Item.rcItem);
            return;
        }
        // Every action, a change of focus too, draws the whole row afresh,
        // so the focus rectangle never meets an old one.
        TOwnerDrawState State = 0;
        if (Item.itemState & ODS_SELECTED) State |= odSelected;
        if (Item.itemState & ODS_FOCUS) State |= odFocused;
        if (Item.itemState & ODS_DISABLED) State |= odDisabled;
        DrawRow(Painter, static_cast<int>(Item.itemID), R, State);
    };
    SendMessageA(View(), LB_SETITEMHEIGHT, 0, FItemHeight);
}

TListBox::~TListBox() {
    // The window goes before the rows and the canvas: while it lives it can
    // still call into the control.
    if (HWND W = FWidget) {
        Forget(W);
        DestroyWindow(W);
    }
}

HWND TListBox::View() const { return FWidget; }

bool TListBox::Selected(int Index) const {
    return SendMessageA(View(), LB_GETSEL, static_cast<WPARAM>(Index), 0) > 0;
}

void TListBox::UpdateColor() { InvalidateRect(View(), nullptr, TRUE); }

void TListBox::FontChanged() {
    TControl::FontChanged();
    InvalidateRect(View(), nullptr, TRUE);
}

int TListBoxStrings::Count() const {
    return static_cast<int>(SendMessageA(FOwner->View(), LB_GETCOUNT, 0, 0));
}

int TListBoxStrings::AddObject(const String& S, TObject* Object) {
    HWND W = FOwner->View();
    FillOne(W);
    FOwner->FFilling = true;
    const LRESULT I = SendMessageA(W, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(S.c_str()));
    if (I >= 0)
        SendMessageA(W, LB_SETITEMDATA, static_cast<WPARAM>(I), reinterpret_cast<LPARAM>(Object));
    FOwner->FFilling = false;
    return static_cast<int>(I);
}

void TListBoxStrings::Clear() {
    HWND W = FOwner->View();
    // Emptying the list gives back its storage.
    if (TWindowState* Fill = FindState(W)) Fill->Reserved = 0;
    FOwner->FFilling = true;
    SendMessageA(W, LB_RESETCONTENT, 0, 0);
    FOwner->FFilling = false;
}

String TListBoxStrings::Strings(int Index) const {
    HWND W = FOwner->View();
    const LRESULT Length = SendMessageA(W, LB_GETTEXTLEN, static_cast<WPARAM>(Index), 0);
    if (Length < 0) return String();
    std::string S(static_cast<size_t>(Length) + 1, '\0');
    const LRESULT Got =
        SendMessageA(W, LB_GETTEXT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(S.data()));
    S.resize(Got < 0 ? 0 : static_cast<size_t>(Got));
    return S;
}

TObject* TListBoxStrings::Objects(int Index) const {
    const LRESULT Data =
        SendMessageA(FOwner->View(), LB_GETITEMDATA, static_cast<WPARAM>(Index), 0);
    return Data == LB_ERR ? nullptr : reinterpret_cast<TObject*>(Data);
}
