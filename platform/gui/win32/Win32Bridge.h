// The layer's Win32 side, for the layer's own sources only: the one door to
// the private members of the framework's classes that deal in native types.
#pragma once

#include <windows.h>

#include "Controls.h"
#include "Forms.h"
#include "Graphics.h"
#include "ImgList.h"
#include "Menus.h"
#include "StdCtrls.h"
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
    // Characters the canvas has handed to the system's text drawing, for the
    // tests that check a long text costs what its visible part does.
    static inline std::size_t TextCharactersDrawn = 0;
    // The picture's icon, alive as long as the list's picture; null for an
    // index out of range.
    static HICON Icon(const TImageList* Images, int Index) { return Images->Icon(Index); }

    // The picture at Index of the list; null out of range.
    static const TBitmap* Picture(const TImageList* Images, int Index) {
        if (Index < 0 || Index >= Images->Count()) return nullptr;
        return Images->FImages[static_cast<size_t>(Index)].get();
    }

    // ---------------------------------------------------------- controls
    static HWND Handle(const TControl* Control) { return Control->FWidget; }
    // Where the control's child windows live.
    static HWND ClientHandle(const TWinControl* Control) { return Control->ClientWidget(); }
    static bool SelfPainted(const TControl* Control) { return Control->SelfPainted(); }
    static void Paint(TControl* Control, TWinPainter& Painter) { Control->Paint(Painter); }
    static void Resized(TControl* Control) { Control->Resized(); }
    static void MouseMoved(TControl* Control, TShiftState Shift, int X, int Y) {
        Control->MouseMoved(Shift, X, Y);
    }
    static void MouseReleased(TControl* Control, bool Inside) { Control->MouseReleased(Inside); }
    static TCursor CursorOf(const TControl* Control) { return Control->FCursor; }
    static bool CloseRequested(TForm* Form) { return Form->CloseRequested(); }
    static void DrawRow(TListBox* List, TWinPainter& Painter, int Index, const TRect& R,
                        TOwnerDrawState State) {
        List->DrawRow(Painter, Index, R, State);
    }
    static TImageList* Images(const TMenuItem* Item) { return Item->FImages; }
    // The menu of the item's sub-items, made on first use.
    static TWinMenu* SubMenu(TMenuItem* Item) { return Item->SubMenu(); }
};
