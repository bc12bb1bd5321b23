// The layer's Win32 side, for the layer's own sources only: the one door to
// the private members of the framework's classes that deal in native types.
#pragma once

#include <windows.h>

#include "Graphics.h"
#include "ImgList.h"
#include "WinImage.h"

class Win32Bridge {
public:
    // ---------------------------------------------------------- graphics
    // The font's handle: shared by all fonts of the same name, height, style
    // and character set, alive until the program ends.
    static HFONT Font(const TFont& Font) { return Font.NativeFont(); }
    static const TWinImage& Image(const TBitmap* Bitmap) { return Bitmap->Image(); }
    static void SetImage(TBitmap* Bitmap, const TWinImage& Image) { Bitmap->SetImage(Image); }
    // Points the canvas at a device context until EndPaint; the caller keeps
    // the DC and the painter alive meanwhile.
    static void BeginPaint(TCanvas* Canvas, TWinPainter* Painter) { Canvas->BeginPaint(Painter); }
    static void EndPaint(TCanvas* Canvas) { Canvas->EndPaint(); }
    static void SetImage(TCanvas* Canvas, TWinImage* Image) { Canvas->SetImage(Image); }
    // The picture's icon, alive as long as the list's picture; null for an
    // index out of range.
    static HICON Icon(const TImageList* Images, int Index) { return Images->Icon(Index); }
};
