// Colours, fonts, brushes, bitmaps and the canvas of the GUI layer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Classes.h"
#include "Native.h"
#include "Property.h"

// 0x00BBGGRR for plain colours; system colours carry the high bit and are
// resolved against the application palette when drawn.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;

// A system colour turned into its current 0x00BBGGRR value.
TColor ColorToRGB(TColor Color);

// Right and Bottom are exclusive.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

inline TRect Rect(int Left, int Top, int Right, int Bottom) {
    return TRect{Left, Top, Right, Bottom};
}

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4 };
using TFontStyles = int;  // a set of TFontStyle bits
#ifdef _WIN32
// <windows.h> defines ANSI_CHARSET (0) and DEFAULT_CHARSET (1) as macros with
// the values below, so the character set is the plain number there.
using TFontCharset = int;
#else
enum TFontCharset { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1 };
#endif

// A font: Height is in pixels (negative: the character height without the
// internal leading, as the form description writes it).
class TFont {
public:
    TFont();
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    TProperty<String> Name;
    TProperty<int> Height;
    TProperty<int> Size;  // points at 96 dots per inch
    TProperty<TFontStyles> Style;
    TProperty<TColor> Color;
    TProperty<TFontCharset> Charset;
    void Assign(const TFont& Source);

    // Called after every change.
    std::function<void()> OnChange;

private:
    TNativeFont NativeFont() const;
    void Changed();
    String FName = "Arial";
    int FHeight = -11;
    TFontStyles FStyle = 0;
    TColor FColor = clWindowText;
    TFontCharset FCharset = DEFAULT_CHARSET;
    friend TNativeBridge;
};

enum TBrushStyle { bsSolid, bsClear };

class TBrush {
public:
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

class TBitmap;

// Drawing surface. A list control points it at a painter while one of its
// rows is drawn; a bitmap's canvas answers its pixels.
class TCanvas {
public:
    TCanvas();
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TOwned<TBrush> Brush;
    TOwned<TFont> Font;

    void FillRect(const TRect& R);
    // Copies Source of Bitmap unscaled to Dest; every pixel of exactly the
    // colour Color is drawn in the brush colour.
    void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);
    // Text with its top-left corner at (X, Y), on the brush colour when the
    // brush is solid.
    void TextOut(int X, int Y, const String& Text);
    int TextHeight(const String& Text);
    // The dotted focus rectangle, drawn with XOR: drawing it twice removes it.
    void DrawFocusRect(const TRect& R);
    TColor Pixels(int X, int Y) const;

private:
    // The start of Text that fills Room pixels and Margin more, as Width
    // measures a text (all of Text when it is narrower): what can show of a
    // text whose first Room pixels are visible. A text of any length costs
    // what its visible part does; each character is taken to be at least a
    // pixel wide, more is measured as needed.
    static String FittingText(const String& Text, int Room, int Margin,
                              const std::function<int(const String&)>& Width);
    // Points the canvas at a painter (a list row being drawn) or at an image
    // (a bitmap's pixels).
    void BeginPaint(TNativePainter* Painter);
    void EndPaint();
    void SetImage(TNativeImage* Image);
    TNativePainter* FPainter = nullptr;
    TNativeImage* FImage = nullptr;
    friend TNativeBridge;
    friend class TListBox;  // points the canvas at the row it draws
};

// A device-independent bitmap.
class TBitmap : public TObject {
public:
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const;
    int Height() const;
    // Loads a picture in XPM form (the C array an .xpm file holds).
    void LoadFromXpm(const char* const* Xpm);
    TOwned<TCanvas> Canvas;

    // Called after the picture changed.
    std::function<void()> OnChange;

private:
    const TNativeImage& Image() const { return *FImage; }
    void SetImage(const TNativeImage& Image);
    std::unique_ptr<TNativeImage> FImage;
    friend TNativeBridge;
};

class TPicture {
public:
    TOwned<TBitmap> Bitmap;
};
