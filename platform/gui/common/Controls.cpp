// What controls do alike on every system: their properties, bounds, the
// parent's font, the mouse handlers, a parent's list of children and their
// alignment.
#include <algorithm>

#include "Controls.h"

// ----------------------------------------------------------------- TControl

TControl::TControl(TComponent* AOwner, TNativeWidget* Widget)
    : TComponent(AOwner),
      Parent([this] { return FParent; },
             [this](TWinControl* const& P) {
                 // The same parent again does nothing, which avoids a needless remove, insert and
                 // realign. With null the control ends up without a parent.
                 if (P == FParent) return;
                 if (FParent) FParent->RemoveControl(this);
                 FParent = nullptr;
                 if (P) P->InsertControl(this);
             }),
      Left([this] { return GetLeft(); },
           [this](const int& V) { SetBounds(V, FTop, FWidth, FHeight); }),
      Top([this] { return GetTop(); },
          [this](const int& V) { SetBounds(FLeft, V, FWidth, FHeight); }),
      Width([this] { return GetWidth(); },
            [this](const int& V) { SetBounds(FLeft, FTop, V, FHeight); }),
      Height([this] { return GetHeight(); },
             [this](const int& V) { SetBounds(FLeft, FTop, FWidth, V); }),
      Align(FieldProperty(FAlign,
                          [this] {
                              // The parent lays out every aligned child again, because one child's
                              // slot shifts the space left for the rest.
                              if (FParent) FParent->Realign();
                          })),
      Enabled(FieldProperty(FEnabled, [this] { UpdateEnabled(); })),
      Visible(FieldProperty(FVisible,
                            [this] {
                                UpdateVisible();
                                // Realign skips hidden children, so showing or hiding one hands
                                // its space to the others or takes it back.
                                if (FParent) FParent->Realign();
                            })),
      ShowHint(FieldProperty(FShowHint, [this] { UpdateHint(); })),
      Hint(FieldProperty(FHint, [this] { UpdateHint(); })),
      Color([this] { return FColor; },
            [this](const TColor& C) {
                FColor = C;
                // An own colour stops the control from following its parent: InsertControl pushes
                // colour only to controls whose FParentColor is false.
                FParentColor = false;
                UpdateColor();
            }),
      Cursor(FieldProperty(FCursor, [this] { UpdateCursor(); })),
      FWidget(Widget) {
    Font->OnChange = [this] {
        // A font set by the program clears FParentFont, so later font changes of the parent no
        // longer reach this control.
        FParentFont = false;
        FontChanged();
    };
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    UpdateBounds();
    // For an aligned control the parent's Realign may override the bounds asked for; an alTop
    // child keeps its height but gets the parent's left, top and width.
    if (FParent && FAlign != alNone) FParent->Realign();
}

void TControl::ParentFontChanged(const TFont& ParentFont) {
    if (!FParentFont) return;
    // OnChange is held back while the parent's font is copied, because it would otherwise clear
    // FParentFont and cut the control off from its parent.
    auto Saved = std::move(Font->OnChange);
    Font->OnChange = nullptr;
    Font->Assign(ParentFont);
    Font->OnChange = std::move(Saved);
    FontChanged();
}

void TControl::MouseMoved(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) RunHandler([&] { OnMouseMove(this, Shift, X, Y); });
}

void TControl::MouseReleased(bool Inside) {
    // A click needs all three: clicks fire on release, the release was inside the control, and the
    // control is enabled.
    if (FClickOnRelease && Inside && FEnabled) Clicked();
}

void TControl::Clicked() {
    if (OnClick) RunHandler([&] { OnClick(this); });
}

// -------------------------------------------------------------- TWinControl

TWinControl::~TWinControl() {
    // The children are not destroyed. Their link is cleared so that a later Parent change does not
    // call RemoveControl on this destroyed control.
    for (TControl* C : FControls) C->FParent = nullptr;
}

void TWinControl::InsertControl(TControl* Control) {
    FControls.push_back(Control);
    Control->FParent = this;
    // Order matters: the child is listed and linked before the native attach, and gets colour,
    // font and bounds before the parent realigns.
    AttachChild(Control);
    if (!Control->FParentColor) Control->UpdateColor();
    Control->ParentFontChanged(*Font);
    Control->UpdateBounds();
    Realign();
}

void TWinControl::RemoveControl(TControl* Control) {
    // Erase-remove takes out every entry of the control; one that is not listed leaves the list as
    // it is.
    FControls.erase(std::remove(FControls.begin(), FControls.end(), Control), FControls.end());
    Control->FParent = nullptr;
    DetachChild(Control);
}

void TWinControl::Realign() {
    TRect R = ClientRect();
    // Each pass carves from what is left of R. Client 0,0,200,100 with an alTop child 20 high and
    // an alLeft child 50 wide: top gets 0,0,200,20, left gets 0,20,50,100, alClient gets
    // 50,20,200,100. Several alClient children each get that same rest.
    for (TAlign A : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* C : FControls) {
            if (C->FAlign != A || !C->FVisible) continue;
            TRect B;
            switch (A) {
                case alTop:
                    B = Rect(R.Left, R.Top, R.Right, R.Top + C->FHeight);
                    R.Top = B.Bottom;
                    break;
                case alBottom:
                    B = Rect(R.Left, R.Bottom - C->FHeight, R.Right, R.Bottom);
                    R.Bottom = B.Top;
                    break;
                case alLeft:
                    B = Rect(R.Left, R.Top, R.Left + C->FWidth, R.Bottom);
                    R.Left = B.Right;
                    break;
                case alRight:
                    B = Rect(R.Right - C->FWidth, R.Top, R.Right, R.Bottom);
                    R.Right = B.Left;
                    break;
                default:
                    B = R;
                    break;
            }
            // A child already in place gets no UpdateBounds call.
            if (B.Left == C->FLeft && B.Top == C->FTop && B.Width() == C->FWidth &&
                B.Height() == C->FHeight)
                continue;
            // The fields are written directly, not through SetBounds, so the child does not start
            // another Realign of this parent.
            C->FLeft = B.Left;
            C->FTop = B.Top;
            C->FWidth = B.Width();
            C->FHeight = B.Height();
            C->UpdateBounds();
        }
    }
}
