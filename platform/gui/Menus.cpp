/*
 * Keeps a tree of menu items, each backed by a Qt action that UpdateAction rewrites from the
 * item's fields after each property change. Add links a child, puts its action into the parent's
 * drop-down and passes down the image list. Radio items share Qt action groups, but the checked
 * state lives in the items. TMainMenu owns the root item.
 */
#include "Menus.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QMenu>

#include "ImgList.h"

// Each property but GroupIndex calls UpdateAction after storing, so the action shows the change at
// once.
TMenuItem::TMenuItem(TComponent* AOwner)
    : TComponent(AOwner),
      Caption(FieldProperty(FCaption, [this] { UpdateAction(); })),
      Enabled(FieldProperty(FEnabled, [this] { UpdateAction(); })),
      Checked([this] { return FChecked; },
              [this](const bool& V) {
                  FChecked = V;
                  // Checking a radio item first clears the other checked items of its group.
                  if (V && FRadioItem) UpdateRadioGroup();
                  UpdateAction();
              }),
      RadioItem(FieldProperty(FRadioItem, [this] { UpdateAction(); })),
      GroupIndex(FieldProperty(FGroupIndex)),
      ImageIndex(FieldProperty(FImageIndex, [this] { UpdateAction(); })),
      FAction(new QAction) {
    // Qt would toggle a checkable action itself; here only the handler
    // decides, so the shown state is put back before it runs.
    QObject::connect(FAction, &QAction::triggered, [this] { Click(); });
}

// Unlinks the item from its parent's list and leaves its children without a parent, without
// deleting them.
TMenuItem::~TMenuItem() {
    if (FParent) {
        auto& Siblings = FParent->FItems;
        Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), this), Siblings.end());
    }
    for (TMenuItem* I : FItems) I->FParent = nullptr;
    delete FAction;
    delete FMenu;
    delete FGroup;
}

void TMenuItem::Add(TMenuItem* Item) {
    // The parent is set first, since the UpdateAction run by SetImages needs it to place a radio
    // item in a group.
    Item->FParent = this;
    FItems.push_back(Item);
    SubMenu()->addAction(Item->FAction);
    Item->SetImages(FImages);
    if (Item->FRadioItem) Item->UpdateAction();
}

// The drop-down is made with the first child, so only items that have children show one.
QMenu* TMenuItem::SubMenu() {
    if (!FMenu) {
        FMenu = new QMenu;
        FAction->setMenu(FMenu);
    }
    return FMenu;
}

void TMenuItem::SetImages(TImageList* Images) {
    FImages = Images;
    UpdateAction();
    for (TMenuItem* I : FItems) I->SetImages(Images);
}

// Qt has already toggled the action, and in a group maybe others; resyncing every sibling puts
// back the stored states before OnClick decides.
void TMenuItem::Click() {
    if (FParent)
        for (TMenuItem* I : FParent->FItems) I->UpdateAction();
    else
        UpdateAction();
    if (FEnabled && OnClick) RunHandler([this] { OnClick(this); });
}

// Writes FChecked directly rather than through Checked, so no setter runs again.
void TMenuItem::UpdateRadioGroup() {
    if (!FParent) return;
    for (TMenuItem* I : FParent->FItems)
        if (I != this && I->FRadioItem && I->FGroupIndex == FGroupIndex && I->FChecked) {
            I->FChecked = false;
            I->UpdateAction();
        }
}

void TMenuItem::UpdateAction() {
    FAction->setText(ToQString(FCaption));
    FAction->setSeparator(FCaption == "-");
    FAction->setEnabled(FEnabled);
    // An item joins the first sibling that owns a group with its GroupIndex; otherwise it makes
    // its own group.
    if (FRadioItem && FParent && !FGroup) {
        // Radio items of one parent share a group so that they show as radio
        // marks; unchecking stays possible, the group state is ours.
        for (TMenuItem* I : FParent->FItems)
            if (I != this && I->FGroup && I->FRadioItem && I->FGroupIndex == FGroupIndex) {
                I->FGroup->addAction(FAction);
                break;
            }
        if (!FAction->actionGroup()) {
            FGroup = new QActionGroup(nullptr);
            FGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            FGroup->addAction(FAction);
        }
    }
    FAction->setCheckable(FChecked || FRadioItem);
    FAction->setChecked(FChecked);
    if (FImages && FImageIndex >= 0 && FImageIndex < FImages->Count())
        FAction->setIcon(FImages->Icon(FImageIndex));
    else
        FAction->setIcon(QIcon());
}

// Setting Images stores the list and pushes it down the whole item tree.
TMainMenu::TMainMenu(TComponent* AOwner)
    : TComponent(AOwner), Items(new TMenuItem(this)), Images([this] { return FImages; }, [this](TImageList* const& L) {
          FImages = L;
          Items->SetImages(L);
      }) {}
