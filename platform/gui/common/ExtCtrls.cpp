// What panels, bevels, images and band containers do alike on every system:
// their properties and how a new picture shows.
#include "ExtCtrls.h"

// ------------------------------------------------------------------- TPanel

TPanel::TPanel(TComponent* AOwner)
    : TWinControl(AOwner, NewWidget(this)),
      Caption(FieldProperty(FCaption, [this] { Invalidate(); })),
      Alignment(FieldProperty(FAlignment, [this] { Invalidate(); })),
      BevelOuter(FieldProperty(FBevelOuter, [this] {
          // A bevel change alters ClientRect, so aligned children are laid out again before the
          // panel repaints.
          Realign();
          Invalidate();
      })) {}

TRect TPanel::ClientRect() const {
    TRect R = TWinControl::ClientRect();
    // A bevel takes one pixel from each side: 0,0,100,50 becomes 1,1,99,49, and aligned children
    // are placed inside that.
    if (FBevelOuter != bvNone) R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    return R;
}

// ------------------------------------------------------------------- TBevel

TBevel::TBevel(TComponent* AOwner)
    : TControl(AOwner, NewWidget(this)), Shape(FieldProperty(FShape, [this] { Invalidate(); })) {}

// ------------------------------------------------------------------- TImage

TImage::TImage(TComponent* AOwner)
    : TControl(AOwner, NewWidget(this)),
      AutoSize(FieldProperty(FAutoSize, [this] { PictureChanged(); })) {
    // Every change to the picture's bitmap reaches PictureChanged, which resizes and repaints.
    Picture->Bitmap->OnChange = [this] { PictureChanged(); };
}

TImage::~TImage() = default;

void TImage::PictureChanged() {
    // Only a bitmap wider than zero sets the size, so an empty bitmap leaves the bounds as they
    // were; Left and Top are kept either way.
    if (FAutoSize && Picture->Bitmap->Width() > 0)
        SetBounds(FLeft, FTop, Picture->Bitmap->Width(), Picture->Bitmap->Height());
    // Without a native widget there is nothing to repaint.
    if (FWidget) Invalidate();
}

// -------------------------------------------------------------- TControlBar

TControlBar::TControlBar(TComponent* AOwner) : TWinControl(AOwner, NewWidget(this)) {}
