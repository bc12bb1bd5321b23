// What tool bars, page controls and status bars do alike on every system:
// their properties, and a tool bar taking its buttons.
#include "ComCtrls.h"

// -------------------------------------------------------------- TToolButton

TToolButton::TToolButton(TComponent* AOwner)
    : TControl(AOwner, NewWidget(this)),
      Caption(FieldProperty(FCaption, [this] { UpdateButton(); })),
      ImageIndex(FieldProperty(FImageIndex, [this] { UpdateButton(); })),
      Style(FieldProperty(FStyle, [this] { UpdateButton(); })),
      Grouped(FieldProperty(FGrouped)),
      MenuItem(FieldProperty(FMenuItem, [this] { UpdateButton(); })) {}

// ----------------------------------------------------------------- TToolBar

TToolBar::TToolBar(TComponent* AOwner)
    : TWinControl(AOwner, NewWidget(this)),
      Flat(FieldProperty(FFlat, [this] { ArrangeButtons(); })),
      ShowCaptions(FieldProperty(FShowCaptions, [this] { ArrangeButtons(); })),
      ButtonWidth(FieldProperty(FButtonWidth, [this] { ArrangeButtons(); })),
      ButtonHeight(FieldProperty(FButtonHeight, [this] { ArrangeButtons(); })),
      Images(FieldProperty(FImages, [this] { ArrangeButtons(); })) {}

void TToolBar::InsertControl(TControl* Control) {
    TWinControl::InsertControl(Control);
    // The base class first lists and parents the control; only a tool button is then told which
    // bar holds it, and other controls are just inserted.
    if (auto* B = dynamic_cast<TToolButton*>(Control)) B->SetToolBar(this);
}

// ------------------------------------------------------------ TPageControl

TTabSheet::TTabSheet(TComponent* AOwner)
    : TWinControl(AOwner, NewWidget(this)),
      Caption(FieldProperty(FCaption,
                            [this] {
                                // Before the sheet belongs to a page control, a caption change is
                                // only stored and reported to no one.
                                if (FPageControl) FPageControl->PageCaptionChanged(this);
                            })),
      PageControl([this] { return FPageControl; },
                  [this](TPageControl* const& P) {
                      // The link is stored before AddPage runs. With null the link is only
                      // cleared; assigning the same page control again calls AddPage again, since
                      // nothing here guards against it.
                      FPageControl = P;
                      if (P) P->AddPage(this);
                  }) {}

// ActivePage keeps no field of its own: reads go to GetActivePage and writes to SetActivePage.
// HotTrack and TabHeight store their value first, then call their handlers.
TPageControl::TPageControl(TComponent* AOwner)
    : TWinControl(AOwner, NewWidget(this)),
      HotTrack(FieldProperty(FHotTrack, [this] { HotTrackChanged(); })),
      TabHeight(FieldProperty(FTabHeight, [this] { TabHeightChanged(); })),
      ActivePage([this] { return GetActivePage(); },
                 [this](TTabSheet* const& Page) { SetActivePage(Page); }) {}

// --------------------------------------------------------------- TStatusBar

TStatusBar::TStatusBar(TComponent* AOwner)
    : TWinControl(AOwner, NewWidget(this)),
      SimplePanel(FieldProperty(FSimplePanel, [this] { SimplePanelChanged(); })),
      SimpleText(FieldProperty(FSimpleText, [this] { SimpleTextChanged(); })) {}
