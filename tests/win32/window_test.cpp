// The Win32 layer's windows, shown in an X server of their own: the order
// in which Tab visits the controls, rows going into a list in bulk,
// properties reaching the windows, and a tool bar's hints, buttons and
// pictures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "ImgList.h"
#include "StdCtrls.h"
#include "WinWindows.h"

namespace {

// What a list's window was told, in order.
struct TEvent {
    UINT Msg;
    WPARAM W;
};
std::vector<TEvent> GEvents;
WNDPROC GListProc = nullptr;

LRESULT CALLBACK Recorder(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
    if (Msg == WM_SETREDRAW || Msg == LB_INITSTORAGE || Msg == LB_ADDSTRING || Msg == WM_PAINT)
        GEvents.push_back({Msg, W});
    return CallWindowProcA(GListProc, Wnd, Msg, W, L);
}

// The main window's keyboard layout in small: a field in a panel on a
// control bar, then a page control whose page holds a panel with the list.
class Window : public testing::Test {
protected:
    static void SetUpTestSuite() {
        INITCOMMONCONTROLSEX Controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&Controls);
    }
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->ClientWidth = 400;
        Form->ClientHeight = 300;
        auto* Bar = new TControlBar(Form);
        Bar->Parent = Form;
        Bar->Height = 26;
        Bar->Align = alTop;
        auto* Panel = new TPanel(Form);
        Panel->Parent = Bar;
        Panel->SetBounds(10, 2, 200, 22);
        Edit = new TEdit(Form);
        Edit->Parent = Panel;
        Edit->SetBounds(36, 0, 121, 22);
        Pages = new TPageControl(Form);
        Pages->Parent = Form;
        Pages->Align = alClient;
        auto* Sheet = new TTabSheet(Form);
        Sheet->PageControl = Pages;
        Sheet->Caption = "Files";
        Pages->ActivePage = Sheet;
        auto* Inner = new TPanel(Form);
        Inner->Parent = Sheet;
        Inner->Align = alClient;
        List = new TListBox(Form);
        List->Parent = Inner;
        List->Align = alClient;
        List->Style = lbOwnerDrawFixed;
        List->ItemHeight = 20;
        List->OnDrawItem = [this](TWinControl*, int, TRect, TOwnerDrawState) { ++RowsDrawn; };
        ASSERT_NE(Handle(List), nullptr) << "no windows: is there a display?";
        Form->Show();
        WinLayer::ProcessMessages();
    }
    void TearDown() override {
        if (GListProc) {
            SetWindowLongPtrA(Handle(List), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GListProc));
            GListProc = nullptr;
        }
        delete Form;
        WinLayer::ProcessMessages();
    }
    static HWND Handle(const TControl* C) { return Win32Bridge::Handle(C); }
    static std::string Name(HWND W, const std::vector<std::pair<HWND, std::string>>& Names) {
        for (const auto& [Wnd, N] : Names)
            if (Wnd == W) return N;
        return "another window";
    }
    void Record() {
        GEvents.clear();
        GListProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(Handle(List), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Recorder)));
    }

    TForm* Form = nullptr;
    TEdit* Edit = nullptr;
    TPageControl* Pages = nullptr;
    TListBox* List = nullptr;
    int RowsDrawn = 0;
};

// Tab goes tab bar, list, field and round, in the order the controls were
// added; Shift+Tab goes back; a disabled list is passed over. The first
// focus is the field, the first of them.
TEST_F(Window, TabVisitsTheControlsInTheOrderTheyWereAdded) {
    const std::vector<std::pair<HWND, std::string>> Names{
        {Handle(Edit), "field"}, {Handle(Pages), "tab bar"}, {Handle(List), "list"}};
    EXPECT_EQ(Name(GetFocus(), Names), "field");
    struct TCase {
        bool Shift;
        bool ListEnabled;
        std::vector<std::string> Path;
    };
    for (const TCase& C : {TCase{false, true, {"tab bar", "list", "field", "tab bar"}},
                           TCase{true, true, {"list", "tab bar", "field", "list"}},
                           TCase{false, false, {"tab bar", "field", "tab bar"}}}) {
        List->Enabled = C.ListEnabled;
        SetFocus(Handle(Edit));
        BYTE Keys[256];
        GetKeyboardState(Keys);
        Keys[VK_SHIFT] = C.Shift ? 0x80 : 0;
        SetKeyboardState(Keys);
        std::vector<std::string> Path;
        for (size_t I = 0; I < C.Path.size(); ++I) {
            PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
            WinLayer::ProcessMessages();
            Path.push_back(Name(GetFocus(), Names));
        }
        Keys[VK_SHIFT] = 0;
        SetKeyboardState(Keys);
        EXPECT_EQ(Path, C.Path) << (C.Shift ? "Shift+Tab" : "Tab")
                                << (C.ListEnabled ? "" : ", list disabled");
    }
}

// Rows added in one go go in with the list's drawing off and room reserved
// ahead of them, a few times, not row by row; once the program is back in
// its message loop drawing is on again and the list paints its rows. The
// same after the list was emptied, which gives its room back.
TEST_F(Window, RowsGoInWithDrawingOffAndRoomReservedAhead) {
    for (const int Rows : {5000, 3000}) {
        Record();
        List->Items->Clear();
        for (int I = 0; I < Rows; ++I) List->Items->Add("row " + std::to_string(I));
        std::vector<TEvent> During = GEvents;
        RowsDrawn = 0;
        WinLayer::ProcessMessages();
        UpdateWindow(Handle(List));
        WinLayer::ProcessMessages();

        ASSERT_FALSE(During.empty());
        EXPECT_EQ(During.front().Msg, UINT(WM_SETREDRAW));
        EXPECT_EQ(During.front().W, WPARAM(FALSE));
        int Added = 0, Reserved = 0, Reservations = 0, WithoutRoom = 0;
        for (const TEvent& E : During) {
            EXPECT_FALSE(E.Msg == WM_SETREDRAW && E.W) << "drawing on again during the fill";
            EXPECT_NE(E.Msg, UINT(WM_PAINT)) << "painted during the fill";
            if (E.Msg == LB_INITSTORAGE) {
                Reserved += static_cast<int>(E.W);
                ++Reservations;
            }
            if (E.Msg == LB_ADDSTRING) WithoutRoom += Added++ >= Reserved;
        }
        EXPECT_EQ(Added, Rows);
        EXPECT_EQ(WithoutRoom, 0) << "rows added without room reserved for them";
        EXPECT_LE(Reservations, 8);
        EXPECT_EQ(List->Items->Count(), Rows);

        // After the fill: drawing on, then one paint of the rows that show.
        std::vector<TEvent> After(GEvents.begin() + static_cast<std::ptrdiff_t>(During.size()),
                                  GEvents.end());
        ASSERT_FALSE(After.empty());
        EXPECT_EQ(After.front().Msg, UINT(WM_SETREDRAW));
        EXPECT_EQ(After.front().W, WPARAM(TRUE));
        bool Painted = false;
        for (const TEvent& E : After) Painted |= E.Msg == WM_PAINT;
        EXPECT_TRUE(Painted);
        EXPECT_GT(RowsDrawn, 0);
        EXPECT_EQ(List->Items->Strings(Rows - 1), "row " + std::to_string(Rows - 1));

        SetWindowLongPtrA(Handle(List), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GListProc));
        GListProc = nullptr;
    }
}

// What a property is set to shows on the native window, and a property
// that reads the window reads back what was set.
TEST_F(Window, PropertiesReachTheNativeWindows) {
    auto* Status = new TStatusBar(Form);
    Status->Parent = Form;
    Status->Align = alBottom;
    auto* Second = new TTabSheet(Form);
    Second->PageControl = Pages;
    Second->Caption = "More";
    const auto Text = [](HWND W, UINT Msg, WPARAM Index) {
        char Buffer[64] = {};
        if (Msg == WM_GETTEXT)
            GetWindowTextA(W, Buffer, sizeof Buffer);
        else
            SendMessageA(W, Msg, Index, reinterpret_cast<LPARAM>(Buffer));
        return std::string(Buffer);
    };
    const auto Style = [this](LONG_PTR Bit) {
        return (GetWindowLongPtrA(Handle(Pages), GWL_STYLE) & Bit) ? "on" : "off";
    };
    struct TCase {
        const char* What;
        std::function<void()> Set;
        std::function<std::string()> Shown;
        std::string Expected;
    };
    const TCase Cases[] = {
        {"form caption", [&] { Form->Caption = "Scrynex"; },
         [&] { return Text(Handle(Form), WM_GETTEXT, 0); }, "Scrynex"},
        {"status bar simple", [&] { Status->SimplePanel = true; },
         [&] { return SendMessageA(Handle(Status), SB_ISSIMPLE, 0, 0) ? "on" : "off"; }, "on"},
        {"status bar text", [&] { Status->SimpleText = "Ready"; },
         // Simple, the bar answers for its first part with its one text.
         [&] { return Text(Handle(Status), SB_GETTEXTA, 0); }, "Ready"},
        {"hot tracking on", [&] { Pages->HotTrack = true; }, [&] { return Style(TCS_HOTTRACK); },
         "on"},
        {"hot tracking off", [&] { Pages->HotTrack = false; }, [&] { return Style(TCS_HOTTRACK); },
         "off"},
        {"active page", [&] { Pages->ActivePage = Second; },
         [&] {
             return std::to_string(TabCtrl_GetCurSel(Handle(Pages))) +
                    (IsWindowVisible(Handle(Second)) ? " shown" : " hidden") +
                    (Pages->ActivePage() == Second ? ", read back" : "");
         },
         "1 shown, read back"},
        {"second tab caption", [&] { Second->Caption = "Extra"; },
         [&] {
             char Buffer[64] = {};
             TCITEMA Item{};
             Item.mask = TCIF_TEXT;
             Item.pszText = Buffer;
             Item.cchTextMax = sizeof Buffer;
             SendMessageA(Handle(Pages), TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&Item));
             return std::string(Buffer);
         },
         "Extra"},
    };
    for (const TCase& C : Cases) {
        C.Set();
        WinLayer::ProcessMessages();
        EXPECT_EQ(C.Shown(), C.Expected) << C.What;
    }
}

// A tool bar's own tooltip asks the bar for a button's hint, and the bar
// asks its parent: the button's hint, or none when it shows no hints.
TEST_F(Window, ToolBarTooltipShowsTheButtonsHint) {
    auto* Bar = new TToolBar(Form);
    Bar->Parent = Form;
    auto* Button = new TToolButton(Form);
    Button->Hint = "Open an archive";
    Button->Parent = Bar;
    auto Tip = reinterpret_cast<HWND>(SendMessageA(Handle(Bar), TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(Tip, nullptr);
    TBBUTTON B{};
    ASSERT_TRUE(SendMessageA(Handle(Bar), TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&B)));
    // The first question gives the bar's answer to the tooltip, the later
    // ones find it there.
    for (const bool ShowHint : {true, false, true}) {
        Button->ShowHint = ShowHint;
        NMTTDISPINFOW Info{};
        Info.hdr = {Tip, static_cast<UINT_PTR>(B.idCommand), TTN_GETDISPINFOW};
        Info.lpszText = Info.szText;  // as the tooltip asks
        SendMessageW(Handle(Bar), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&Info));
        const std::wstring Shown = IS_INTRESOURCE(Info.lpszText) ? L"" : Info.lpszText;
        EXPECT_EQ(Shown, ShowHint ? L"Open an archive" : L"") << (ShowHint ? "" : "hints off");
    }
}

// A tool bar's window shows whether its buttons are enabled and visible,
// and loses a button that leaves the bar.
TEST_F(Window, ToolBarShowsItsButtonsState) {
    auto* Bar = new TToolBar(Form);
    Bar->Parent = Form;
    auto* Button = new TToolButton(Form);
    Button->Parent = Bar;
    struct TCase {
        bool Enabled, Visible;
        BYTE State;
    };
    for (const TCase& C :
         {TCase{false, true, 0}, TCase{true, false, TBSTATE_ENABLED | TBSTATE_HIDDEN},
          TCase{true, true, TBSTATE_ENABLED}}) {
        Button->Enabled = C.Enabled;
        Button->Visible = C.Visible;
        TBBUTTON B{};
        ASSERT_TRUE(SendMessageA(Handle(Bar), TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&B)));
        EXPECT_EQ(B.fsState & (TBSTATE_ENABLED | TBSTATE_HIDDEN), C.State)
            << "Enabled " << C.Enabled << ", Visible " << C.Visible;
    }
    Button->Parent = nullptr;
    EXPECT_EQ(SendMessageA(Handle(Bar), TB_BUTTONCOUNT, 0, 0), 0);
}

// The image lists a tool bar shows its pictures from (and the greyed ones
// for disabled buttons) go when new ones take their place and when the bar
// goes.
TEST_F(Window, ToolBarPicturesGoWithTheBar) {
    static const char* const Xpm[] = {"2 2 1 1", ". c #FF0000", "..", ".."};
    TImageList Images(nullptr);
    Images.Width = Images.Height = 2;
    ASSERT_EQ(Images.Add(Xpm), 0);
    auto* Bar = new TToolBar(Form);
    Bar->Parent = Form;
    Bar->Images = &Images;
    // The bitmaps behind the bar's two image lists.
    auto Bitmaps = [&] {
        std::vector<HGDIOBJ> Result;
        for (UINT Msg : {TB_GETIMAGELIST, TB_GETDISABLEDIMAGELIST}) {
            auto List = reinterpret_cast<HIMAGELIST>(SendMessageA(Handle(Bar), Msg, 0, 0));
            IMAGEINFO Info{};
            EXPECT_TRUE(List && ImageList_GetImageInfo(List, 0, &Info));
            Result.push_back(Info.hbmImage);
        }
        return Result;
    };
    auto Alive = [](const std::vector<HGDIOBJ>& Objects) {
        int N = 0;
        for (HGDIOBJ O : Objects) N += GetObjectType(O) == OBJ_BITMAP;
        return N;
    };
    const std::vector<HGDIOBJ> First = Bitmaps();
    EXPECT_EQ(Alive(First), 2);
    Bar->ButtonHeight = 30;  // lays the bar out afresh, with new lists
    const std::vector<HGDIOBJ> Second = Bitmaps();
    EXPECT_EQ(Alive(First), 0) << "the replaced lists are kept";
    EXPECT_EQ(Alive(Second), 2);
    delete Bar;
    EXPECT_EQ(Alive(Second), 0) << "the lists outlive the bar";
}

}  // namespace
