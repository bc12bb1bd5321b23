// The Win32 layer's bitmaps, canvas, fonts, image lists, menu pictures and
// window icons, drawn into memory bitmaps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Graphics.h"
#include "ImgList.h"
#include "Menus.h"
#include "WinWindows.h"

namespace {

// One XPM picture as its lines, without the null pointer that ends the list; the test appends that
// itself.
struct XpmCase {
    const char* Name;
    std::vector<const char*> Lines;
    int Width;  // 0: the picture cannot be read and the bitmap is empty
    // Expected colours (0x00BBGGRR) of the first row's pixels.
    std::vector<TColor> FirstRow;
};

class XpmRead : public testing::TestWithParam<XpmCase> {};

TEST_P(XpmRead, GivesSizeAndColoursOrAnEmptyBitmap) {
    const XpmCase& C = GetParam();
    TBitmap B;
    // An old picture must go when a new one cannot be read.
    const char* const Old[] = {"1 1 1 1", "a c #FFFFFF", "a"};
    // A readable 1x1 picture goes in first, so a Width of 0 after a failed read proves the old
    // picture was dropped.
    B.LoadFromXpm(Old);
    int Changes = 0;
    // Hooked after the first load so only the second counts: exactly one change notice whether the
    // read succeeds or fails.
    B.OnChange = [&] { ++Changes; };
    std::vector<const char*> Lines = C.Lines;
    // The reader gets a bare pointer, so a null entry marks the end of the lines.
    Lines.push_back(nullptr);
    B.LoadFromXpm(Lines.data());
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(B.Width(), C.Width);
    if (C.Width == 0) {
        EXPECT_EQ(B.Height(), 0);
        // An empty bitmap answers -1 at (0,0), the same as a pixel outside a picture.
        EXPECT_EQ(B.Canvas->Pixels(0, 0), -1);
    }
    for (size_t X = 0; X < C.FirstRow.size(); ++X)
        EXPECT_EQ(B.Canvas->Pixels(static_cast<int>(X), 0), C.FirstRow[X]) << "pixel " << X;
}

// Header fields are width, height, colour count and characters per pixel. Colours are expected as
// 0x00BBGGRR: #123456 becomes 0x563412, navy 0x800000, the four-digit-a-channel #00000000FFFF blue
// 0xFF0000, and a None pixel reads 0. Every case from BadHeader on must leave an empty bitmap.
INSTANTIATE_TEST_SUITE_P(
    Cases, XpmRead,
    testing::Values(XpmCase{"OneCharKeys",
                            {"3 2 3 1", "r c #FF0000", "g c #00ff00", ". c None", "rg.", "..."},
                            3,
                            {0x0000FF, 0x00FF00, 0}},
                    // Two characters a pixel; other contexts before and after the colour.
                    XpmCase{"TwoCharKeysAndContexts",
                            {"2 1 2 2", "ab s edge c #123456 m black", "cd m white c navy", "abcd"},
                            2,
                            {0x563412, 0x800000}},
                    XpmCase{"ShortAndLongHex",
                            {"2 1 2 1", "a c #F00", "b c #00000000FFFF", "ab"},
                            2,
                            {0x0000FF, 0xFF0000}},
                    XpmCase{"MonoOnly", {"1 1 1 1", "a m white", "a"}, 1, {0xFFFFFF}},
                    XpmCase{"BadHeader", {"2 x 1 1", "a c #000000", "aa"}, 0, {}},
                    XpmCase{"ZeroSize", {"0 1 1 1", "a c #000000", ""}, 0, {}},
                    XpmCase{"RowTooShort", {"2 2 1 1", "a c #000000", "aa", "a"}, 0, {}},
                    XpmCase{"RowsMissing", {"1 3 1 1", "a c #000000", "a"}, 0, {}},
                    XpmCase{"UnknownPixelKey", {"2 1 1 1", "a c #000000", "ab"}, 0, {}},
                    XpmCase{"BadHexLength", {"1 1 1 1", "a c #12345", "a"}, 0, {}},
                    XpmCase{"UnknownColourName", {"1 1 1 1", "a c chartreuse-ish", "a"}, 0, {}},
                    XpmCase{"NoColourContext", {"1 1 1 1", "a #000000", "a"}, 0, {}}),
    [](const testing::TestParamInfo<XpmCase>& I) { return std::string(I.param.Name); });

TEST(Bitmap, PixelsOutsideThePictureAreMinusOne) {
    TBitmap B;
    const char* const Xpm[] = {"2 3 1 1", "a c #010203", "aa", "aa", "aa"};
    B.LoadFromXpm(Xpm);
    // This is the last pixel of the 2x3 picture, #010203 read back as 0x030201; each pair below is
    // one step past an edge.
    EXPECT_EQ(B.Canvas->Pixels(1, 2), 0x030201);
    for (auto [X, Y] : {std::pair{2, 0}, {0, 3}, {-1, 0}, {0, -1}})
        EXPECT_EQ(B.Canvas->Pixels(X, Y), -1) << X << "," << Y;
}

// A canvas pointed at a 32-bit memory bitmap, read back as 0x00BBGGRR.
class DibCanvas : public testing::Test {
protected:
    // A 40x20 memory bitmap is selected into a memory DC that the painter hands to the canvas;
    // TearDown ends painting before restoring the DC's original object and deleting the DC.
    void SetUp() override {
        ASSERT_TRUE(Target.Resize(W, H));
        DC = CreateCompatibleDC(nullptr);
        ASSERT_NE(DC, nullptr);
        Old = SelectObject(DC, Target.Bitmap);
        Painter.DC = DC;
        Win32Bridge::BeginPaint(&Canvas, &Painter);
    }
    void TearDown() override {
        Win32Bridge::EndPaint(&Canvas);
        SelectObject(DC, Old);
        DeleteDC(DC);
    }
    TColor At(int X, int Y) {
        // Pending drawing is flushed so it is in the bitmap before it is read.
        GdiFlush();
        const std::uint32_t P = Target.Pixel(X, Y);
        // Memory holds 0x00RRGGBB; swapping red and blue gives 0x00BBGGRR, so 0x00FF0000 reads as
        // 0x0000FF.
        return static_cast<TColor>(((P >> 16) & 0xFF) | (P & 0xFF00) | ((P & 0xFF) << 16));
    }
    // Pixels go row by row, so (X, Y) sits at Y * W + X.
    std::vector<TColor> All() {
        std::vector<TColor> R;
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X) R.push_back(At(X, Y));
        return R;
    }
    static constexpr int W = 40, H = 20;
    TWinImage Target;
    HDC DC = nullptr;
    HGDIOBJ Old = nullptr;
    TWinPainter Painter{};
    TCanvas Canvas;
};

TEST_F(DibCanvas, FillRectUsesTheResolvedBrushColourUnlessTheBrushIsClear) {
    // A system colour must be resolved to what GetSysColor reports before it fills.
    Canvas.Brush->Color = clHighlight;
    Canvas.FillRect(Rect(0, 0, W, H));
    const TColor Highlight = static_cast<TColor>(GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(ColorToRGB(clHighlight), Highlight);
    EXPECT_EQ(At(0, 0), Highlight);
    EXPECT_EQ(At(W - 1, H - 1), Highlight);

    Canvas.Brush->Color = clRed;
    // This covers x and y from 5 to 9: (9,9) turns red, while (10,10) keeps the highlight.
    Canvas.FillRect(Rect(5, 5, 10, 10));  // Right and Bottom exclusive
    EXPECT_EQ(At(9, 9), clRed);
    EXPECT_EQ(At(10, 10), Highlight);

    // A clear brush fills nothing, whatever its colour.
    Canvas.Brush->Style = bsClear;
    Canvas.Brush->Color = clBlack;
    Canvas.FillRect(Rect(0, 0, W, H));
    EXPECT_EQ(At(0, 0), Highlight);
}

TEST_F(DibCanvas, BrushCopyReplacesExactlyTheKeyColour) {
    TBitmap B;
    // Key 'k' (#808000), a near miss 'n' (#808001), black 'b'.
    const char* const Xpm[] = {"3 2 3 1",     "k c #808000", "n c #808001",
                               "b c #000000", "knb",         "bkk"};
    B.LoadFromXpm(Xpm);
    Canvas.Brush->Color = clWhite;
    Canvas.FillRect(Rect(0, 0, W, H));
    Canvas.Brush->Color = clNavy;
    // The key is the source's (0,0) pixel, #808000, read as 0x008080. Only exact matches take the
    // navy brush, so #808001 survives as 0x018080. Source and destination are both 3x2, copied one
    // to one at (10,5).
    Canvas.BrushCopy(Rect(10, 5, 13, 7), &B, Rect(0, 0, 3, 2), B.Canvas->Pixels(0, 0));
    EXPECT_EQ(At(10, 5), clNavy);
    EXPECT_EQ(At(11, 5), 0x018080);
    EXPECT_EQ(At(12, 5), clBlack);
    EXPECT_EQ(At(10, 6), clBlack);
    EXPECT_EQ(At(11, 6), clNavy);
    EXPECT_EQ(At(12, 6), clNavy);
    EXPECT_EQ(At(9, 5), clWhite);  // nothing outside the destination
    EXPECT_EQ(At(13, 6), clWhite);
    EXPECT_EQ(At(10, 7), clWhite);
}

TEST_F(DibCanvas, TextOutFillsItsCellOnlyWithASolidBrush) {
    Canvas.Brush->Color = clWhite;
    Canvas.FillRect(Rect(0, 0, W, H));
    Canvas.Font->Color = clBlack;
    // A line of the default font must be 11 to 16 pixels tall; the checks below use this as the
    // cell height.
    const int Height = Canvas.TextHeight("W");
    EXPECT_GE(Height, 11);
    EXPECT_LE(Height, 16);

    Canvas.Brush->Color = clRed;
    Canvas.TextOut(2, 2, " ");  // a blank: only the cell background shows
    EXPECT_EQ(At(3, 3), clRed);
    // The cell spans rows 2 to 2+Height-1; the row below it stays white.
    EXPECT_EQ(At(3, 2 + Height - 1), clRed);
    EXPECT_EQ(At(3, 2 + Height), clWhite);

    Canvas.Brush->Color = clWhite;
    Canvas.FillRect(Rect(0, 0, W, H));
    Canvas.Brush->Style = bsClear;
    Canvas.TextOut(2, 2, " ");
    EXPECT_EQ(At(3, 3), clWhite);
    // With a clear brush only the glyph's ink shows, so some pixel must be black.
    Canvas.TextOut(2, 2, "W");
    bool Ink = false;
    for (TColor C : All()) Ink |= C == clBlack;
    EXPECT_TRUE(Ink);
}

// Only what can show reaches the system: a name of millions of characters
// draws the pixels its first few draw, at their cost.
TEST_F(DibCanvas, TextOutHandsTheSystemOnlyWhatCanShow) {
    Canvas.Font->Color = clBlack;
    // Each draw repaints white and zeroes the counter first, so every result and count belong to
    // one call.
    const auto Draw = [&](const String& Text, int X) {
        Canvas.Brush->Style = bsSolid;
        Canvas.Brush->Color = clWhite;
        Canvas.FillRect(Rect(0, 0, W, H));
        Win32Bridge::TextCharactersDrawn = 0;
        Canvas.TextOut(X, 2, Text);
        return All();
    };
    // Text starts inside, near the right edge and wholly past it; 4 million letters must give the
    // same pixels as 40 and hand the system at most 160 characters.
    for (const int X : {2, W - 3, W + 5}) {
        const std::vector<TColor> Short = Draw(String(W, 'W'), X);
        const std::vector<TColor> Long = Draw(String(4'000'000, 'W'), X);
        EXPECT_EQ(Long, Short) << X;
        EXPECT_LE(Win32Bridge::TextCharactersDrawn, static_cast<std::size_t>(4 * W)) << X;
    }
    Draw("Wi", 2);
    EXPECT_EQ(Win32Bridge::TextCharactersDrawn, 2u);  // a short text goes whole
}

TEST_F(DibCanvas, FocusRectangleDrawnTwiceLeavesNoTrace) {
    Canvas.Brush->Color = clHighlight;
    Canvas.FillRect(Rect(0, 0, W, H));
    const std::vector<TColor> Before = All();
    // Only the border changes; drawing it again must restore every pixel.
    Canvas.DrawFocusRect(Rect(0, 0, W, H));
    const std::vector<TColor> Once = All();
    EXPECT_NE(Once, Before);
    // The centre pixel, (20,10), is compared with its own place in Before.
    EXPECT_EQ(At(W / 2, H / 2), Before[(H / 2) * W + W / 2]);  // only the border
    Canvas.DrawFocusRect(Rect(0, 0, W, H));
    EXPECT_EQ(All(), Before);
}

TEST_F(DibCanvas, DrawsNothingWithoutADeviceContext) {
    Canvas.Brush->Color = clWhite;
    Canvas.FillRect(Rect(0, 0, W, H));
    // From here the canvas has no device context; every drawing call below must leave the white
    // fill.
    Win32Bridge::EndPaint(&Canvas);
    TBitmap B;
    const char* const Xpm[] = {"1 1 1 1", "a c #000000", "a"};
    B.LoadFromXpm(Xpm);
    Canvas.Brush->Color = clBlack;
    Canvas.FillRect(Rect(0, 0, W, H));
    Canvas.TextOut(0, 0, "W");
    Canvas.BrushCopy(Rect(0, 0, 1, 1), &B, Rect(0, 0, 1, 1), clWhite);
    Canvas.DrawFocusRect(Rect(0, 0, W, H));
    EXPECT_GT(Canvas.TextHeight("W"), 0);  // measured on the screen instead
    for (TColor C : All()) ASSERT_EQ(C, clWhite);
}

TEST(Font, HandlesAreSharedByEqualFontsAndFollowTheFont) {
    TFont A, B;
    B.Size = 8;  // 8 points at 96 dpi: 11 pixels
    // The same -11 reaches lfHeight below, where a negative value asks for character height.
    EXPECT_EQ(B.Height, -11);
    const HFONT Plain = Win32Bridge::Font(A);
    // A default font and one of 8 points must get the same handle, so equal fonts share one.
    EXPECT_EQ(Win32Bridge::Font(B), Plain);
    B.Style = fsBold;
    const HFONT Bold = Win32Bridge::Font(B);
    EXPECT_NE(Bold, Plain);

    LOGFONTA L{};
    ASSERT_EQ(GetObjectA(Bold, sizeof(L), &L), static_cast<int>(sizeof(L)));
    EXPECT_EQ(L.lfHeight, -11);
    EXPECT_EQ(L.lfWeight, FW_BOLD);
    EXPECT_FALSE(L.lfItalic);
    EXPECT_STREQ(L.lfFaceName, "Arial");

    // A handle handed out stays valid after the font changes.
    B.Height = 20;
    B.Name = "Courier New";
    // The changed font gets a new handle, while the old handle still describes 11 pixels.
    EXPECT_NE(Win32Bridge::Font(B), Bold);
    EXPECT_EQ(GetObjectA(Bold, sizeof(L), &L), static_cast<int>(sizeof(L)));
    EXPECT_EQ(L.lfHeight, -11);
}

TEST(ImageList, IconsAndNativeListKeepTheIndexes) {
    TImageList List(nullptr);
    const char* const Opaque[] = {"16 16 1 1",        "a c #00FF00",      "aaaaaaaaaaaaaaaa",
                                  "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa",
                                  "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa",
                                  "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa",
                                  "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa",
                                  "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa"};
    const char* const Unreadable[] = {"bad"};
    EXPECT_EQ(List.Add(Opaque), 0);
    // An unreadable picture still takes a slot, so the pictures after it keep their indexes.
    EXPECT_EQ(List.Add(Unreadable), 1);
    EXPECT_EQ(List.Add(Opaque), 2);

    const HICON First = Win32Bridge::Icon(&List, 0);
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(Win32Bridge::Icon(&List, 0), First);  // kept by the list
    // The unreadable slot and indexes out of range give no icon.
    EXPECT_EQ(Win32Bridge::Icon(&List, 1), nullptr);
    EXPECT_EQ(Win32Bridge::Icon(&List, 3), nullptr);
    EXPECT_EQ(Win32Bridge::Icon(&List, -1), nullptr);

    HIMAGELIST Native = CreateWinImageList(List);
    ASSERT_NE(Native, nullptr);
    // The native list has all three slots, the unreadable one included.
    EXPECT_EQ(ImageList_GetImageCount(Native), 3);
    // The third picture is still the third: draw it and look.
    TWinImage Target;
    ASSERT_TRUE(Target.Resize(16, 16));
    HDC DC = CreateCompatibleDC(nullptr);
    HGDIOBJ Old = SelectObject(DC, Target.Bitmap);
    EXPECT_TRUE(ImageList_Draw(Native, 2, DC, 0, 0, ILD_NORMAL));
    GdiFlush();
    // Green at the centre proves index 2 is the second opaque picture; 0x00FF00 is green in either
    // byte order.
    EXPECT_EQ(Target.Pixel(8, 8) & 0xFFFFFF, 0x00FF00u);
    SelectObject(DC, Old);
    DeleteDC(DC);
    ImageList_Destroy(Native);
}

// Draws with Draw into a W x 1 memory bitmap filled with Background; answers
// its pixels as 0xRRGGBB.
template <class F>
std::vector<std::uint32_t> DrawnRow(int W, std::uint32_t Background, F Draw) {
    TWinImage Target;
    EXPECT_TRUE(Target.Resize(W, 1));
    // The background gets full alpha; reads mask the alpha off, leaving 0xRRGGBB.
    for (int X = 0; X < W; ++X) Target.Pixel(X, 0) = 0xFF000000u | Background;
    HDC DC = CreateCompatibleDC(nullptr);
    HGDIOBJ Old = SelectObject(DC, Target.Bitmap);
    Draw(DC);
    GdiFlush();
    std::vector<std::uint32_t> Row;
    for (int X = 0; X < W; ++X) Row.push_back(Target.Pixel(X, 0) & 0xFFFFFF);
    SelectObject(DC, Old);
    DeleteDC(DC);
    return Row;
}

// The background in 0xRRGGBB; it must show wherever a picture is transparent.
constexpr std::uint32_t kBehind = 0x336699;

// A menu item's picture: its own colours when enabled; disabled, the tool
// bar's greyed picture, each colour its own grey, never a flat shape. The
// transparent pixel shows the menu behind either way.
TEST(MenuPicture, DisabledShowsThePictureGreyed) {
    TImageList Images(nullptr);
    const char* const Xpm[] = {"4 1 4 1",     "k c #000000", "w c #FFFFFF",
                               "r c #FF0000", ". c None",    "kwr."};
    // The list size matches the 4x1 picture.
    Images.Width = 4;
    Images.Height = 1;
    ASSERT_EQ(Images.Add(Xpm), 0);
    TMainMenu Menu(nullptr);
    Menu.Images = &Images;
    auto* Item = new TMenuItem(&Menu);
    Menu.Items->Add(Item);
    Item->Caption = "Item";
    Item->ImageIndex = 0;
    struct TCase {
        UINT State;
        std::vector<std::uint32_t> Pixels;
    };
    // Enabled keeps black, white and red; disabled turns black to 0x808080 and red to 0xA6A6A6 and
    // leaves white as it is; the None pixel shows the menu behind in both.
    for (const TCase& C : {TCase{0, {0x000000, 0xFFFFFF, 0xFF0000, kBehind}},
                           TCase{ODS_DISABLED, {0x808080, 0xFFFFFF, 0xA6A6A6, kBehind}}}) {
        const auto Row = DrawnRow(4, kBehind, [&](HDC DC) {
            // Filled in as for an owner-drawn menu item: itemData carries the TMenuItem, and
            // rcItem gives the 4x1 area.
            DRAWITEMSTRUCT D{};
            D.CtlType = ODT_MENU;
            D.itemData = reinterpret_cast<ULONG_PTR>(Item);
            D.itemState = C.State;
            D.hDC = DC;
            D.rcItem = RECT{0, 0, 4, 1};
            EXPECT_TRUE(WinLayer::MenuPicture(WM_DRAWITEM, reinterpret_cast<LPARAM>(&D)));
        });
        EXPECT_EQ(Row, C.Pixels) << (C.State ? "disabled" : "enabled");
    }
}

// The window icon: an opaque picture is transparent where it has the colour
// of its bottom-left pixel; a picture with transparent pixels keeps its own
// transparency and all its colours.
TEST(WindowIcon, TransparentWhereTheKeyColourOrThePictureSaysSo) {
    struct TCase {
        const char* Name;
        std::vector<const char*> Xpm;
        std::vector<std::uint32_t> Pixels;
    };
    // Opaque: the bottom-left pixel is 'o', so every 'o' in the first row shows kBehind. With
    // None: 'o' keeps #808000 and only '.' shows through. Only the icon's first row fits the 1-row
    // target.
    for (const TCase& C :
         {TCase{"opaque",
                {"3 2 2 1", "o c #808000", "k c #000000", "kok", "oko"},
                {0x000000, kBehind, 0x000000}},
          TCase{"with None",
                {"3 2 3 1", "o c #808000", "k c #000000", ". c None", "ko.", "oko"},
                {0x000000, 0x808000, kBehind}}}) {
        TBitmap B;
        B.LoadFromXpm(C.Xpm.data());
        HICON Icon = CreateWindowIcon(Win32Bridge::Image(&B));
        ASSERT_NE(Icon, nullptr) << C.Name;
        const auto Row = DrawnRow(3, kBehind, [&](HDC DC) {
            EXPECT_TRUE(DrawIconEx(DC, 0, 0, Icon, 3, 2, 0, nullptr, DI_NORMAL));
        });
        EXPECT_EQ(Row, C.Pixels) << C.Name;
        DestroyIcon(Icon);
    }
    TBitmap Empty;
    // An empty bitmap gives no icon.
    EXPECT_EQ(CreateWindowIcon(Win32Bridge::Image(&Empty)), nullptr);
}

}  // namespace
