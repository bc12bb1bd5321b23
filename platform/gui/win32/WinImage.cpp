/*
 * Holds 32-bit pictures as top-down DIB sections whose pixels the code edits in place, and derives
 * from them the native forms the controls need: a masked icon, a premultiplied bitmap, a greyed
 * copy, a window icon with a colour key, and an image list. Icon and MenuBitmap are made on first
 * request and cached in the image, and Changed or Clear destroys them. Any code that writes to
 * Bits must therefore call Changed before it asks for either one again. Copies allocate their own
 * section, so each copy has its own cache.
 */
#include "WinImage.h"

#include <cstring>
#include <vector>

#include "ImgList.h"
#include "Win32Bridge.h"

namespace {

// A new top-down 32-bit DIB section of W x H; null when refused.
HBITMAP NewDib(int W, int H, std::uint32_t*& Bits) {
    BITMAPINFO Info{};
    Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    Info.bmiHeader.biWidth = W;
    // A negative height makes the DIB top-down, so row 0 is the top row, as Pixel(X, Y) expects.
    Info.bmiHeader.biHeight = -H;
    Info.bmiHeader.biPlanes = 1;
    Info.bmiHeader.biBitCount = 32;
    Info.bmiHeader.biCompression = BI_RGB;
    void* Data = nullptr;
    HBITMAP B = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Data, nullptr, 0);
    Bits = B ? static_cast<std::uint32_t*>(Data) : nullptr;
    return B;
}

// Both factors are widened before the multiply, so the product is computed in size_t and not in
// int.
size_t PixelCount(int W, int H) { return static_cast<size_t>(W) * static_cast<size_t>(H); }

}  // namespace

TWinImage::TWinImage(const TWinImage& Other) { *this = Other; }

TWinImage& TWinImage::operator=(const TWinImage& Other) {
    if (this == &Other) return *this;
    // An empty source resizes this one to empty and leaves Bits null, so nothing is copied. A
    // refused bitmap leaves this image empty.
    if (Resize(Other.Width, Other.Height) && Bits)
        std::memcpy(Bits, Other.Bits, PixelCount(Width, Height) * sizeof(std::uint32_t));
    return *this;
}

TWinImage::~TWinImage() { Clear(); }

void TWinImage::Clear() {
    // The cached icon and menu bitmap go first, since they were made from the old pixels.
    Forget();
    if (Bitmap) DeleteObject(Bitmap);
    Bitmap = nullptr;
    Bits = nullptr;
    Width = Height = 0;
}

bool TWinImage::Resize(int W, int H) {
    Clear();
    if (W <= 0 || H <= 0) return true;
    std::uint32_t* NewBits = nullptr;
    HBITMAP B = NewDib(W, H, NewBits);
    if (!B) return false;
    // All zero means every pixel is transparent black (alpha 0).
    std::memset(NewBits, 0, PixelCount(W, H) * sizeof(std::uint32_t));
    Bitmap = B;
    Bits = NewBits;
    Width = W;
    Height = H;
    return true;
}

bool TWinImage::HasTransparency() const {
    // An empty picture has N = 0 and so counts as opaque.
    for (size_t I = 0, N = PixelCount(Width, Height); I < N; ++I)
        if ((Bits[I] >> 24) != 0xFF) return true;
    return false;
}

void TWinImage::Changed() {
    Forget();
    // GDI may have drawn on the section meanwhile.
    GdiFlush();
}

// This is const because the caches are mutable and Icon and MenuBitmap fill them from const
// methods.
void TWinImage::Forget() const {
    if (FIcon) DestroyIcon(FIcon);
    if (FMenuBitmap) DeleteObject(FMenuBitmap);
    FIcon = nullptr;
    FMenuBitmap = nullptr;
}

HICON TWinImage::Icon() const {
    if (FIcon || !Bitmap) return FIcon;
    // The mask marks the pixels that are less than half opaque; the colour
    // bitmap's alpha says the rest. Mask rows are whole 16-bit words.
    const int Stride = ((Width + 15) / 16) * 2;
    // With Width 20 the stride is ((20 + 15) / 16) * 2 = 4 bytes per row. Pixel X = 9 sets bit
    // 0x80 >> 1 of byte 1, so the most significant bit is the leftmost pixel, and a set bit marks
    // that pixel transparent.
    std::vector<unsigned char> Mask(static_cast<size_t>(Stride) * static_cast<size_t>(Height), 0);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            if ((Pixel(X, Y) >> 24) < 0x80)
                Mask[static_cast<size_t>(Y * Stride + X / 8)] |=
                    static_cast<unsigned char>(0x80 >> (X % 8));
    HBITMAP MaskBitmap = CreateBitmap(Width, Height, 1, 1, Mask.data());
    ICONINFO Info{};
    Info.fIcon = TRUE;
    Info.hbmMask = MaskBitmap;
    Info.hbmColor = Bitmap;
    FIcon = CreateIconIndirect(&Info);  // copies both bitmaps
    DeleteObject(MaskBitmap);
    return FIcon;
}

HBITMAP TWinImage::MenuBitmap() const {
    if (FMenuBitmap || !Bitmap) return FMenuBitmap;
    std::uint32_t* Out = nullptr;
    HBITMAP B = NewDib(Width, Height, Out);
    if (!B) return nullptr;
    for (size_t I = 0, N = PixelCount(Width, Height); I < N; ++I) {
        const std::uint32_t P = Bits[I], A = P >> 24;
        // Premultiplies with rounding: a channel of 200 at alpha 128 gives (200 * 128 + 127) / 255
        // = 100.
        auto Channel = [&](int Shift) { return (((P >> Shift) & 0xFF) * A + 127) / 255 << Shift; };
        Out[I] = (A << 24) | Channel(16) | Channel(8) | Channel(0);
    }
    FMenuBitmap = B;
    return FMenuBitmap;
}

TWinImage GreyedImage(const TWinImage& Picture) {
    TWinImage Grey = Picture;
    for (int Y = 0; Y < Grey.Height; ++Y)
        for (int X = 0; X < Grey.Width; ++X) {
            std::uint32_t& P = Grey.Pixel(X, Y);
            const std::uint32_t R = (P >> 16) & 0xFF, G = (P >> 8) & 0xFF, B = P & 0xFF;
            // The weights add up to 100, so the division by 200 halves the brightness. Black gives
            // 128 and white gives 128 + 127 = 255, which keeps every pixel in the light half.
            const std::uint32_t Level = 128 + (R * 30 + G * 59 + B * 11) / 200;
            P = (P & 0xFF000000u) | (Level << 16) | (Level << 8) | Level;
        }
    // This flushes GDI and drops any caches made from the copied pixels.
    Grey.Changed();
    return Grey;
}

HICON CreateWindowIcon(const TWinImage& Picture) {
    TWinImage Keyed = Picture;
    if (!Keyed.Bitmap) return nullptr;
    if (!Keyed.HasTransparency()) {
        // Rows run top-down, so Height - 1 is the bottom row.
        const std::uint32_t Key = Keyed.Pixel(0, Keyed.Height - 1);
        for (int Y = 0; Y < Keyed.Height; ++Y)
            for (int X = 0; X < Keyed.Width; ++X)
                if (Keyed.Pixel(X, Y) == Key) Keyed.Pixel(X, Y) = 0;
        Keyed.Changed();
    }
    // The icon of the copy goes with it; the caller gets one of its own.
    return CopyIcon(Keyed.Icon());
}

void DrawWinImage(HDC DC, int X, int Y, const TWinImage& Image) {
    if (!Image.Bitmap) return;
    HDC Memory = CreateCompatibleDC(DC);
    if (!Memory) return;
    if (Image.HasTransparency()) {
        // GdiAlphaBlend with AC_SRC_ALPHA expects premultiplied pixels, hence the menu bitmap and
        // not the straight-alpha section. Opaque pictures take the plain copy below.
        HGDIOBJ Old = SelectObject(Memory, Image.MenuBitmap());
        BLENDFUNCTION Blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        GdiAlphaBlend(DC, X, Y, Image.Width, Image.Height, Memory, 0, 0, Image.Width, Image.Height,
                      Blend);
        SelectObject(Memory, Old);
    } else {
        HGDIOBJ Old = SelectObject(Memory, Image.Bitmap);
        BitBlt(DC, X, Y, Image.Width, Image.Height, Memory, 0, 0, SRCCOPY);
        SelectObject(Memory, Old);
    }
    DeleteDC(Memory);
}

HIMAGELIST CreateWinImageList(const TImageList& List) {
    HIMAGELIST L =
        ImageList_Create(List.Width, List.Height, ILC_COLOR32 | ILC_MASK, List.Count(), 1);
    if (!L) return nullptr;
    for (int I = 0; I < List.Count(); ++I) {
        HICON Icon = Win32Bridge::Icon(&List, I);
        // An empty picture still takes its index, so indexes keep matching.
        if (!Icon || ImageList_AddIcon(L, Icon) < 0) {
            TWinImage Blank;
            // Resize fills the blank with transparent pixels at the list's size.
            Blank.Resize(List.Width, List.Height);
            ImageList_AddIcon(L, Blank.Icon());
        }
    }
    return L;
}
