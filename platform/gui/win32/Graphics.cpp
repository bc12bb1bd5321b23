#include "Graphics.h"

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "Win32Bridge.h"
#include "WinImage.h"

// ----------------------------------------------------------------- colours

TColor ColorToRGB(TColor Color) {
    // A system colour's low byte is the system's own colour index.
    if ((Color & clSystemColor) == 0) return Color;
    return static_cast<TColor>(GetSysColor(Color & 0xFF));
}

// 0xAARRGGBB of a picture as 0x00BBGGRR.
static TColor ColorOfPixel(std::uint32_t P) {
    return static_cast<TColor>(((P >> 16) & 0xFF) | (P & 0xFF00) | ((P & 0xFF) << 16));
}

static std::uint32_t OpaquePixelOf(TColor C) {
    const auto V = static_cast<std::uint32_t>(ColorToRGB(C));
    return 0xFF000000u | ((V & 0xFF) << 16) | (V & 0xFF00) | ((V >> 16) & 0xFF);
}

// -------------------------------------------------------------------- font

HFONT TFont::NativeFont() const {
    // A program uses a handful of fonts: one handle for each kind, made when
    // first asked for and kept until the program ends, so a handle handed
    // out stays valid however the font changes afterwards.
    using Key = std::tuple<String, int, TFontStyles, int>;
    static std::map<Key, HFONT> Fonts;
    const Key K{FName, FHeight, FStyle & (fsBold | fsItalic | fsUnderline), FCharset};
    const auto Found = Fonts.find(K);
    if (Found != Fonts.end()) return Found->second;
    // The height means what it means to the system: negative, the character
    // height; positive, the cell height with the internal leading.
    HFONT F = CreateFontA(FHeight, 0, 0, 0, (FStyle & fsBold) ? FW_BOLD : FW_NORMAL,
                          (FStyle & fsItalic) ? TRUE : FALSE, (FStyle & fsUnderline) ? TRUE : FALSE,
                          FALSE, static_cast<BYTE>(FCharset), OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                          FName.substr(0, LF_FACESIZE - 1).c_str());
    if (!F) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    Fonts.emplace(K, F);
    return F;
}

// ------------------------------------------------------------------ canvas

static RECT ToRECT(const TRect& R) { return RECT{R.Left, R.Top, R.Right, R.Bottom}; }

void TCanvas::FillRect(const TRect& R) {
    if (!FPainter || Brush->Style != bsSolid) return;
    const RECT Rc = ToRECT(R);
    HBRUSH B = CreateSolidBrush(WinColor(Brush->Color));
    ::FillRect(FPainter->DC, &Rc, B);
    DeleteObject(B);
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
    if (!FPainter || !Bitmap || Source.Width() <= 0 || Source.Height() <= 0) return;
    const TWinImage& Image = Win32Bridge::Image(Bitmap);
    const int W = Source.Width(), H = Source.Height();
    // The piece is drawn opaque: pixels outside the picture are black, as
    // are transparent ones, unless black is the colour being replaced.
    const TColor Key = ColorToRGB(Color);
    const std::uint32_t Fill = OpaquePixelOf(Brush->Color);
    std::vector<std::uint32_t> Piece(static_cast<size_t>(W) * static_cast<size_t>(H), 0);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            const int SX = Source.Left + X, SY = Source.Top + Y;
            std::uint32_t P = Image.Contains(SX, SY) ? Image.Pixel(SX, SY) : 0;
            if ((P >> 24) == 0) P = 0;
            P = ColorOfPixel(P) == Key ? Fill : (P | 0xFF000000u);
            Piece[static_cast<size_t>(Y) * static_cast<size_t>(W) + static_cast<size_t>(X)] = P;
        }
    BITMAPINFO Info{};
    Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    Info.bmiHeader.biWidth = W;
    Info.bmiHeader.biHeight = -H;  // top-down
    Info.bmiHeader.biPlanes = 1;
    Info.bmiHeader.biBitCount = 32;
    Info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(FPainter->DC, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), 0, 0, W, H,
                  Piece.data(), &Info, DIB_RGB_COLORS, SRCCOPY);
}

void TCanvas::TextOut(int X, int Y, const String& Text) {
    if (!FPainter) return;
    HDC DC = FPainter->DC;
    HGDIOBJ OldFont = SelectObject(DC, Win32Bridge::Font(*Font));
    const COLORREF OldText = SetTextColor(DC, WinColor(Font->Color));
    const COLORREF OldBack = SetBkColor(DC, WinColor(Brush->Color));
    const int OldMode = SetBkMode(DC, Brush->Style == bsSolid ? OPAQUE : TRANSPARENT);
    const UINT OldAlign = SetTextAlign(DC, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    // The system gets only what can show right of X in the clip, and a
    // little more: the edge cuts the rest anyway.
    RECT Clip{};
    TEXTMETRICA Metrics{};
    const bool Clipped = GetClipBox(DC, &Clip) != ERROR && GetTextMetricsA(DC, &Metrics);
    const String Shown =
        Clipped ? FittingText(Text, Clip.right - X, 2 * Metrics.tmMaxCharWidth,
                              [DC](const String& Part) {
                                  SIZE Size{};
                                  GetTextExtentPoint32A(DC, Part.data(),
                                                        static_cast<int>(Part.size()), &Size);
                                  return static_cast<int>(Size.cx);
                              })
                : Text;
    Win32Bridge::TextCharactersDrawn += Shown.size();
    ::TextOutA(DC, X, Y, Shown.data(), static_cast<int>(Shown.size()));
    SetTextAlign(DC, OldAlign);
    SetBkMode(DC, OldMode);
    SetBkColor(DC, OldBack);
    SetTextColor(DC, OldText);
    SelectObject(DC, OldFont);
}

int TCanvas::TextHeight(const String& Text) {
    // The height of a line of the font, whatever the text.
    (void)Text;
    HDC DC = FPainter ? FPainter->DC : GetDC(nullptr);
    HGDIOBJ OldFont = SelectObject(DC, Win32Bridge::Font(*Font));
    TEXTMETRICA M{};
    GetTextMetricsA(DC, &M);
    SelectObject(DC, OldFont);
    if (!FPainter) ReleaseDC(nullptr, DC);
    return M.tmHeight;
}

void TCanvas::DrawFocusRect(const TRect& R) {
    if (!FPainter || R.Width() <= 0 || R.Height() <= 0) return;
    const RECT Rc = ToRECT(R);
    ::DrawFocusRect(FPainter->DC, &Rc);
}

TColor TCanvas::Pixels(int X, int Y) const {
    if (!FImage || !FImage->Contains(X, Y)) return -1;
    return ColorOfPixel(FImage->Pixel(X, Y));
}

// ------------------------------------------------------------------ bitmap

TBitmap::TBitmap() : FImage(std::make_unique<TWinImage>()) {
    Win32Bridge::SetImage(Canvas, FImage.get());
}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const { return FImage->Width; }
int TBitmap::Height() const { return FImage->Height; }

void TBitmap::SetImage(const TWinImage& Image) {
    if (&Image != FImage.get()) *FImage = Image;
    if (OnChange) OnChange();
}

namespace {

// The colour of an XPM colour entry: "#RGB" with 1 to 4 hex digits per
// channel, "None", or one of the common colour names. False when unknown.
bool XpmColor(std::string Text, std::uint32_t& Pixel) {
    for (char& C : Text) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    if (Text == "none" || Text == "transparent") {
        Pixel = 0;
        return true;
    }
    if (!Text.empty() && Text[0] == '#') {
        const std::string Hex = Text.substr(1);
        if (Hex.empty() || Hex.size() % 3 != 0 || Hex.size() > 12) return false;
        for (char C : Hex)
            if (!std::isxdigit(static_cast<unsigned char>(C))) return false;
        const size_t N = Hex.size() / 3;
        std::uint32_t Channels[3];
        for (size_t I = 0; I < 3; ++I) {
            const unsigned long V = std::stoul(Hex.substr(I * N, N), nullptr, 16);
            const unsigned long Max = (1ul << (4 * N)) - 1;
            Channels[I] = static_cast<std::uint32_t>((V * 255 + Max / 2) / Max);
        }
        Pixel = 0xFF000000u | (Channels[0] << 16) | (Channels[1] << 8) | Channels[2];
        return true;
    }
    static const std::map<std::string, std::uint32_t> Names = {
        {"black", 0x000000}, {"white", 0xFFFFFF},  {"red", 0xFF0000},  {"green", 0x00FF00},
        {"blue", 0x0000FF},  {"yellow", 0xFFFF00}, {"cyan", 0x00FFFF}, {"magenta", 0xFF00FF},
        {"gray", 0xBEBEBE},  {"grey", 0xBEBEBE},   {"navy", 0x000080}, {"maroon", 0xB03060},
        {"olive", 0x808000}, {"purple", 0xA020F0}, {"teal", 0x008080}, {"silver", 0xC0C0C0},
    };
    const auto Found = Names.find(Text);
    if (Found == Names.end()) return false;
    Pixel = 0xFF000000u | Found->second;
    return true;
}

// The colour of one colour line after its pixel key: pairs of a context
// ("c" colour, "g"/"g4" grey, "m" mono, "s" symbolic name) and a value that
// may hold blanks. The colour context wins, then grey, then mono.
bool XpmEntryColor(const std::string& Rest, std::uint32_t& Pixel) {
    std::vector<std::string> Words;
    for (size_t I = 0; I < Rest.size();) {
        while (I < Rest.size() && std::isspace(static_cast<unsigned char>(Rest[I]))) ++I;
        size_t J = I;
        while (J < Rest.size() && !std::isspace(static_cast<unsigned char>(Rest[J]))) ++J;
        if (J > I) Words.push_back(Rest.substr(I, J - I));
        I = J;
    }
    std::map<std::string, std::string> Values;
    std::string Context;
    for (const std::string& W : Words) {
        if (W == "c" || W == "m" || W == "g" || W == "g4" || W == "s") {
            Context = W;
            Values[Context];
        } else if (!Context.empty()) {
            std::string& V = Values[Context];
            V += (V.empty() ? "" : " ") + W;
        } else {
            return false;
        }
    }
    for (const char* C : {"c", "g", "g4", "m"}) {
        const auto Found = Values.find(C);
        if (Found != Values.end() && !Found->second.empty()) return XpmColor(Found->second, Pixel);
    }
    return false;
}

// Reads an XPM picture into Image; false (Image left untouched) when the
// data is not a well-formed XPM.
bool ReadXpm(const char* const* Xpm, TWinImage& Image) {
    if (!Xpm || !Xpm[0]) return false;
    int W = 0, H = 0, Colors = 0, Cpp = 0;
    if (std::sscanf(Xpm[0], "%d %d %d %d", &W, &H, &Colors, &Cpp) != 4) return false;
    if (W <= 0 || H <= 0 || Colors <= 0 || Cpp <= 0 || Cpp > 8 || W > 32768 || H > 32768)
        return false;
    std::unordered_map<std::string, std::uint32_t> Palette;
    for (int I = 1; I <= Colors; ++I) {
        const char* Line = Xpm[I];
        if (!Line || std::strlen(Line) < static_cast<size_t>(Cpp)) return false;
        std::uint32_t Pixel = 0;
        if (!XpmEntryColor(std::string(Line + Cpp), Pixel)) return false;
        Palette[std::string(Line, static_cast<size_t>(Cpp))] = Pixel;
    }
    TWinImage Result;
    if (!Result.Resize(W, H)) return false;
    for (int Y = 0; Y < H; ++Y) {
        const char* Row = Xpm[1 + Colors + Y];
        if (!Row || std::strlen(Row) < static_cast<size_t>(W) * static_cast<size_t>(Cpp))
            return false;
        for (int X = 0; X < W; ++X) {
            const auto Found = Palette.find(std::string(Row + X * Cpp, static_cast<size_t>(Cpp)));
            if (Found == Palette.end()) return false;
            Result.Pixel(X, Y) = Found->second;
        }
    }
    Result.Changed();
    Image = Result;
    return true;
}

}  // namespace

void TBitmap::LoadFromXpm(const char* const* Xpm) {
    // A picture that cannot be read leaves the bitmap empty.
    TWinImage Image;
    ReadXpm(Xpm, Image);
    SetImage(Image);
}
