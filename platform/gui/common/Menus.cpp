// What menu items and main menus do alike on every system: their properties,
// their pictures and the radio groups.
#include "Menus.h"

// ----------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner)
    : TComponent(AOwner),
      Caption(FieldProperty(FCaption, [this] { UpdateAction(); })),
      Enabled(FieldProperty(FEnabled, [this] { UpdateAction(); })),
      Checked([this] { return FChecked; },
              [this](const bool& V) {
                  FChecked = V;
                  if (V && FRadioItem) UpdateRadioGroup();
                  UpdateAction();
              }),
      RadioItem(FieldProperty(FRadioItem, [this] { UpdateAction(); })),
      GroupIndex(FieldProperty(FGroupIndex)),
      ImageIndex(FieldProperty(FImageIndex, [this] { UpdateAction(); })),
      FAction(NewAction(this)) {}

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

// ----------------------------------------------------------------- TMainMenu

TMainMenu::TMainMenu(TComponent* AOwner)
    : TComponent(AOwner),
      Items(new TMenuItem(this)),
      Images([this] { return FImages; },
             [this](TImageList* const& L) {
                 FImages = L;
                 Items->SetImages(L);
             }) {}
