// Menus: items with sub-items, radio items and pictures. A menu that is not
// attached as a menu bar is shown through tool buttons (ComCtrls.h).
#pragma once

#include <memory>
#include <vector>

#include "Controls.h"

class TImageList;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    TProperty<String> Caption;  // "-" is a separator; "&" marks the access key
    TProperty<bool> Enabled;
    TProperty<bool> Checked;  // a checked radio item unchecks its group
    TProperty<bool> RadioItem;
    TProperty<int> GroupIndex;
    TProperty<int> ImageIndex;
    TNotifyEvent OnClick;

    void Add(TMenuItem* Item);
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int Index) const { return FItems[static_cast<size_t>(Index)]; }
    TMenuItem* Parent() const { return FParent; }
    // Runs OnClick as a click of the user does.
    void Click();

private:
    // Destroys the native objects: each system deletes its own, so that the
    // item is made where their types are not seen.
    struct TNativeDelete {
        void operator()(TNativeActionGroup* Group) const;
        void operator()(TNativeMenu* Menu) const;
        void operator()(TNativeAction* Action) const;
    };
    // The item's native action, which runs Click when the user chooses it.
    static TNativeAction* NewAction(TMenuItem* Item);
    TNativeAction* Action() const { return FAction.get(); }
    TNativeMenu* SubMenu();  // the drop-down of the sub-items
    void SetImages(TImageList* Images);
    void UpdateAction();
    void UpdateRadioGroup();
    // Destroyed action first, then its drop-down, then its radio group.
    std::unique_ptr<TNativeActionGroup, TNativeDelete> FGroup;
    std::unique_ptr<TNativeMenu, TNativeDelete> FMenu;
    std::unique_ptr<TNativeAction, TNativeDelete> FAction;
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
    TImageList* FImages = nullptr;
    String FCaption;
    bool FEnabled = true, FChecked = false, FRadioItem = false;
    int FGroupIndex = 0, FImageIndex = -1;
    friend class TMainMenu;
    friend TNativeBridge;
};

class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* AOwner);
    TMenuItem* Items;  // the invisible root
    TProperty<TImageList*> Images;
    // With AutoMerge the menu is not attached to its form as a menu bar.
    bool AutoMerge = false;

private:
    TImageList* FImages = nullptr;
};
