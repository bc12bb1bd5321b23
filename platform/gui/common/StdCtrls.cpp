// What labels and lists do alike on every system.
#include "StdCtrls.h"

// -------------------------------------------------------------------- TLabel

TLabel::TLabel(TComponent* AOwner)
    : TControl(AOwner, NewWidget(this)),
      Caption(FieldProperty(FCaption,
                            [this] {
                                AdjustSize();
                                Invalidate();
                            })),
      AutoSize(FieldProperty(FAutoSize, [this] { AdjustSize(); })),
      Transparent(FieldProperty(FTransparent, [this] { Invalidate(); })) {
    FClickOnRelease = true;
}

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
