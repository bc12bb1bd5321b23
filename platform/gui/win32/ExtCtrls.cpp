/*
 * Draws the panel, bevel, image and control bar in windows of their own, each Paint filling the
 * client area before drawing into the painter's DC. The panel and the control bar get
 * WS_EX_CONTROLPARENT, so dialog keys reach the controls inside them. The bevel and the image fill
 * with their parent's color when they have one, so they blend into it, and all bevels come from
 * DrawBevelRect.
 */
#include "ExtCtrls.h"

#include "WinWindows.h"

using namespace WinLayer;

// ------------------------------------------------------------------- TPanel

HWND TPanel::NewWidget(TPanel* Panel) {
    return CreateLayerWindow("TPanel", Panel, 0, WS_EX_CONTROLPARENT);
}

void TPanel::Paint(TWinPainter& Painter) {
    HDC DC = Painter.DC;
    RECT Whole;
    GetClientRect(FWidget, &Whole);
    FillRect(DC, &Whole, SolidBrush(FColor));
    if (FBevelOuter != bvNone)
        DrawBevelRect(DC, Rect(0, 0, Whole.right, Whole.bottom), FBevelOuter == bvLowered);
    if (FCaption.empty()) return;
    // The caption is placed in ClientRect, single-line and vertically centred, with a transparent
    // background over the fill; the old font is put back afterwards.
    const TRect C = ClientRect();
    RECT R{C.Left, C.Top, C.Right, C.Bottom};
    HGDIOBJ Old = SelectObject(DC, Win32Bridge::Font(*Font));
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, WinColor(Font->Color));
    const UINT H = FAlignment == taLeftJustify    ? DT_LEFT
                   : FAlignment == taRightJustify ? DT_RIGHT
                                                  : DT_CENTER;
    DrawTextA(DC, FCaption.data(), static_cast<int>(FCaption.size()), &R,
              H | DT_VCENTER | DT_SINGLELINE);
    SelectObject(DC, Old);
}

// ------------------------------------------------------------------- TBevel

HWND TBevel::NewWidget(TBevel* Bevel) { return CreateLayerWindow("TBevel", Bevel); }

void TBevel::Paint(TWinPainter& Painter) {
    HDC DC = Painter.DC;
    RECT R;
    GetClientRect(FWidget, &R);
    // Top and left lines are two pixels thick, an etched line along the top or left edge; any
    // other shape etches the whole outline.
    FillRect(DC, &R, SolidBrush(FParent ? FParent->Color() : FColor));
    const int W = R.right, H = R.bottom;
    switch (FShape) {
        case bsTopLine:
            DrawBevelRect(DC, Rect(0, 0, W, 2), true);
            break;
        case bsLeftLine:
            DrawBevelRect(DC, Rect(0, 0, 2, H), true);
            break;
        default:
            DrawBevelRect(DC, Rect(0, 0, W, H), true);
            break;
    }
}

// ------------------------------------------------------------------- TImage

HWND TImage::NewWidget(TImage* Image) { return CreateLayerWindow("TImage", Image); }

void TImage::Paint(TWinPainter& Painter) {
    RECT R;
    GetClientRect(FWidget, &R);
    FillRect(Painter.DC, &R, SolidBrush(FParent ? FParent->Color() : FColor));
    DrawWinImage(Painter.DC, 0, 0, Win32Bridge::Image(Picture->Bitmap));
}

// -------------------------------------------------------------- TControlBar

HWND TControlBar::NewWidget(TControlBar* Bar) {
    return CreateLayerWindow("TControlBar", Bar, 0, WS_EX_CONTROLPARENT);
}

void TControlBar::Paint(TWinPainter& Painter) {
    HDC DC = Painter.DC;
    RECT R;
    GetClientRect(FWidget, &R);
    FillRect(DC, &R, SolidBrush(FColor));
    // A grip left of every band.
    for (int I = 0; I < ControlCount(); ++I) {
        const TRect B = Controls(I)->BoundsRect();
        // Two raised 3-pixel strips stand 8 and 5 pixels left of each band, one pixel in from its
        // top and bottom: a band at Left 20 gets strips at x 12 to 15 and 15 to 18.
        for (int X : {B.Left - 8, B.Left - 5})
            DrawBevelRect(DC, Rect(X, B.Top + 1, X + 3, B.Bottom - 1), false);
    }
}
