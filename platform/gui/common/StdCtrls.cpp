// What labels, lists, menus and dialogs do alike on every system.
#include "StdCtrls.h"
#include "Dialogs.h"
#include "Menus.h"

// -------------------------------------------------------------------- TLabel

void TLabel::FontChanged() {
    TControl::FontChanged();
    AdjustSize();
}

// ------------------------------------------------------------------ TListBox

void TListBox::DrawRow(TNativePainter& Painter, int Index, const TRect& R, TOwnerDrawState State) {
    // The canvas as the list control prepares it for every row.
    Canvas->BeginPaint(&Painter);
    Canvas->Font->Assign(*Font);
    Canvas->Brush->Style = bsSolid;
    Canvas->Brush->Color = FColor;
    if (State & odSelected) {
        Canvas->Brush->Color = clHighlight;
        Canvas->Font->Color = clHighlightText;
    }
    if (FStyle == lbOwnerDrawFixed && OnDrawItem) {
        RunPaintHandler([&] { OnDrawItem(this, Index, R, State); });
    } else {
        Canvas->FillRect(R);
        Canvas->TextOut(R.Left + 2, R.Top, Items->Strings(Index));
    }
    if (State & odFocused) Canvas->DrawFocusRect(R);
    Canvas->EndPaint();
}

// ----------------------------------------------------------------- TMenuItem

void TMenuItem::SetImages(TImageList* Images) {
    FImages = Images;
    UpdateAction();
    for (TMenuItem* I : FItems) I->SetImages(Images);
}

void TMenuItem::UpdateRadioGroup() {
    if (!FParent) return;
    for (TMenuItem* I : FParent->FItems)
        if (I != this && I->FRadioItem && I->FGroupIndex == FGroupIndex && I->FChecked) {
            I->FChecked = false;
            I->UpdateAction();
        }
}

TMainMenu::TMainMenu(TComponent* AOwner)
    : TComponent(AOwner),
      Items(new TMenuItem(this)),
      Images([this] { return FImages; },
             [this](TImageList* const& L) {
                 FImages = L;
                 Items->SetImages(L);
             }) {}
