#include "ExtCtrls.h"

#include "WinWindows.h"

using namespace WinLayer;

// ------------------------------------------------------------------- TPanel

TPanel::TPanel(TComponent* AOwner)
    : TWinControl(AOwner, CreateLayerWindow("TPanel", this, 0, WS_EX_CONTROLPARENT)),
      Caption(FieldProperty(FCaption, [this] { InvalidateRect(FWidget, nullptr, TRUE); })),
      Alignment(FieldProperty(FAlignment, [this] { InvalidateRect(FWidget, nullptr, TRUE); })),
      BevelOuter(FieldProperty(FBevelOuter, [this] {
          Realign();
          InvalidateRect(FWidget, nullptr, TRUE);
      })) {}

TRect TPanel::ClientRect() const {
    TRect R = TWinControl::ClientRect();
    if (FBevelOuter != bvNone) R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    return R;
}

void TPanel::Paint(TWinPainter& Painter) {
    HDC DC = Painter.DC;
    RECT Whole;
    GetClientRect(FWidget, &Whole);
    FillRect(DC, &Whole, SolidBrush(FColor));
    if (FBevelOuter != bvNone)
        DrawBevelRect(DC, Rect(0, 0, Whole.right, Whole.bottom), FBevelOuter == bvLowered);
    if (FCaption.empty()) return;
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

TBevel::TBevel(TComponent* AOwner)
    : TControl(AOwner, CreateLayerWindow("TBevel", this)),
      Shape(FieldProperty(FShape, [this] { InvalidateRect(FWidget, nullptr, TRUE); })) {}

void TBevel::Paint(TWinPainter& Painter) {
    HDC DC = Painter.DC;
    RECT R;
    GetClientRect(FWidget, &R);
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

TImage::TImage(TComponent* AOwner)
    : TControl(AOwner, CreateLayerWindow("TImage", this)),
      AutoSize(FieldProperty(FAutoSize, [this] { PictureChanged(); })) {
    Picture->Bitmap->OnChange = [this] { PictureChanged(); };
}

TImage::~TImage() = default;

void TImage::PictureChanged() {
    if (FAutoSize && Picture->Bitmap->Width() > 0)
        SetBounds(FLeft, FTop, Picture->Bitmap->Width(), Picture->Bitmap->Height());
    if (FWidget) InvalidateRect(FWidget, nullptr, TRUE);
}

void TImage::Paint(TWinPainter& Painter) {
    RECT R;
    GetClientRect(FWidget, &R);
    FillRect(Painter.DC, &R, SolidBrush(FParent ? FParent->Color() : FColor));
    DrawWinImage(Painter.DC, 0, 0, Win32Bridge::Image(Picture->Bitmap));
}

// -------------------------------------------------------------- TControlBar

TControlBar::TControlBar(TComponent* AOwner)
    : TWinControl(AOwner, CreateLayerWindow("TControlBar", this, 0, WS_EX_CONTROLPARENT)) {}

void TControlBar::Paint(TWinPainter& Painter) {
    HDC DC = Painter.DC;
    RECT R;
    GetClientRect(FWidget, &R);
    FillRect(DC, &R, SolidBrush(FColor));
    // A grip left of every band.
    for (int I = 0; I < ControlCount(); ++I) {
        const TRect B = Controls(I)->BoundsRect();
        for (int X : {B.Left - 8, B.Left - 5})
            DrawBevelRect(DC, Rect(X, B.Top + 1, X + 3, B.Bottom - 1), false);
    }
}
