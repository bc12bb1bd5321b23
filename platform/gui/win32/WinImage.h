// Pictures of the Win32 layer: the pixels behind TBitmap, and what the
// controls make of them (icons, menu bitmaps, image lists, drawing on a DC).
#pragma once

#include <windows.h>
// <windows.h> first: the common controls build on it.
#include <commctrl.h>

#include <cstdint>

#include "Graphics.h"

class TImageList;

// A top-down 32-bit DIB section. Bits holds Width x Height pixels, row after
// row, each 0xAARRGGBB with straight (not premultiplied) alpha: 0xFF opaque,
// 0 for the transparent pixels of a picture ("None" in XPM). Copies are deep.
struct TWinImage {
    TWinImage() = default;
    TWinImage(const TWinImage& Other);
    TWinImage& operator=(const TWinImage& Other);
    ~TWinImage();

    // Makes a new picture of W x H transparent pixels (empty for W or H <= 0);
    // false when the system refused the bitmap, which leaves it empty.
    bool Resize(int W, int H);
    void Clear();
    bool Contains(int X, int Y) const { return X >= 0 && Y >= 0 && X < Width && Y < Height; }
    std::uint32_t& Pixel(int X, int Y) { return Bits[Y * Width + X]; }
    std::uint32_t Pixel(int X, int Y) const { return Bits[Y * Width + X]; }
    // Whether some pixel is not fully opaque.
    bool HasTransparency() const;
    // Forgets the icon and menu bitmap made of the old pixels; call after
    // changing Bits.
    void Changed();

    // An icon of the picture, kept until the picture changes or goes; null
    // for an empty picture.
    HICON Icon() const;
    // A premultiplied 32-bit bitmap for a menu item (HBMMENU), kept like Icon.
    HBITMAP MenuBitmap() const;

    int Width = 0;
    int Height = 0;
    HBITMAP Bitmap = nullptr;
    std::uint32_t* Bits = nullptr;

private:
    void Forget() const;
    mutable HICON FIcon = nullptr;
    mutable HBITMAP FMenuBitmap = nullptr;
};

// The picture greyed, as disabled tool buttons and menu items show it: each
// pixel's brightness in light grey, its transparency kept.
TWinImage GreyedImage(const TWinImage& Picture);

// A window icon of the picture; the caller destroys it. A picture without
// transparent pixels is transparent where it has the colour of its
// bottom-left pixel, as the component framework draws opaque bitmaps
// transparently. Null for an empty picture.
HICON CreateWindowIcon(const TWinImage& Picture);

// TColor (system colours resolved) as a GDI colour.
inline COLORREF WinColor(TColor Color) { return static_cast<COLORREF>(ColorToRGB(Color)); }

// Draws the picture unscaled with its top-left corner at (X, Y), blending
// its transparent pixels with what is there.
void DrawWinImage(HDC DC, int X, int Y, const TWinImage& Image);

// A new image list with the list's pictures (32-bit with alpha, the list's
// Width x Height); the caller destroys it with ImageList_Destroy.
HIMAGELIST CreateWinImageList(const TImageList& List);
