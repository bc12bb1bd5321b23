/*
 * Backs each menu item with native Win32 menus: NewAction registers a command whose callback
 * clicks the item, and SubMenu creates the item's popup drop-down when it is first needed. An
 * item's native entry sits in its parent's drop-down at the same position as the item in the
 * parent's FItems, so Add, UpdateAction and the destructor all find the entry by that index.
 * UpdateAction rewrites the whole entry, and MenuPicture answers the owner-draw messages for
 * entries that carry a picture.
 */
#include "Menus.h"

#include <algorithm>
#include <string>

#include "ImgList.h"
#include "WinWindows.h"

using namespace WinLayer;

// DestroyMenu also destroys drop-downs still attached, which is why ~TMenuItem first detaches its
// sub-items' drop-downs.
TWinMenu::~TWinMenu() {
    if (Menu) DestroyMenu(Menu);
}

void TMenuItem::TNativeDelete::operator()(TWinActionGroup* Group) const { delete Group; }
void TMenuItem::TNativeDelete::operator()(TWinMenu* Menu) const { delete Menu; }
void TMenuItem::TNativeDelete::operator()(TWinAction* Action) const { delete Action; }

// The callback keeps the raw item pointer, so the destructor must forget this command before the
// item is gone.
TWinAction* TMenuItem::NewAction(TMenuItem* Item) {
    auto Action = std::make_unique<TWinAction>();
    Action->Id = NewCommand([Item] { Item->Click(); });
    return Action.release();
}

TMenuItem::~TMenuItem() {
    ForgetCommand(FAction->Id);
    if (FParent) {
        auto& Siblings = FParent->FItems;
        // Index in FItems equals the native position, because Add appends to both.
        const auto I = std::find(Siblings.begin(), Siblings.end(), this);
        // The entry goes; a drop-down of this item is destroyed below.
        if (I != Siblings.end() && FParent->FMenu)
            RemoveMenu(FParent->FMenu->Menu, static_cast<UINT>(I - Siblings.begin()),
                       MF_BYPOSITION);
        // Erased only after RemoveMenu, so the position used above still matched.
        Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), this), Siblings.end());
    }
    // The sub-items' drop-downs belong to them, not to this one.
    if (FMenu)
        for (int I = GetMenuItemCount(FMenu->Menu) - 1; I >= 0; --I)
            RemoveMenu(FMenu->Menu, static_cast<UINT>(I), MF_BYPOSITION);
    // Sub-items outlive this item and must no longer point back at it.
    for (TMenuItem* I : FItems) I->FParent = nullptr;
}

void TMenuItem::Add(TMenuItem* Item) {
    Item->FParent = this;
    FItems.push_back(Item);
    MENUITEMINFOA Info{};
    Info.cbSize = sizeof Info;
    Info.fMask = MIIM_ID | MIIM_FTYPE;
    Info.wID = Item->FAction->Id;
    // Inserting at FItems.size() - 1 keeps native positions equal to FItems indices; only the id
    // is set here, and UpdateAction fills in the rest.
    InsertMenuItemA(SubMenu()->Menu, static_cast<UINT>(FItems.size() - 1), TRUE, &Info);
    Item->SetImages(FImages);
    Item->UpdateAction();
}

TWinMenu* TMenuItem::SubMenu() {
    if (!FMenu) {
        FMenu.reset(new TWinMenu);
        // The first sub-item's Add brings this here, and UpdateAction then attaches the drop-down
        // to this item's own entry.
        FMenu->Menu = CreatePopupMenu();
        // The item's entry in its parent's drop-down opens it.
        UpdateAction();
    }
    return FMenu.get();
}

void TMenuItem::Click() {
    UpdateAction();
    if (FEnabled && OnClick) RunHandler([this] { OnClick(this); });
}

void TMenuItem::UpdateAction() {
    // Nothing to do until the parent has a drop-down holding this item.
    if (!FParent || !FParent->FMenu) return;
    const auto& Siblings = FParent->FItems;
    const auto Position = std::find(Siblings.begin(), Siblings.end(), this);
    if (Position == Siblings.end()) return;
    const bool Separator = FCaption == "-";
    // A writable copy, because dwTypeData takes a non-const pointer.
    std::string Text = FCaption;
    MENUITEMINFOA Info{};
    Info.cbSize = sizeof Info;
    Info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_BITMAP | MIIM_DATA;
    Info.wID = FAction->Id;
    // MenuPicture reads the item back from this data.
    Info.dwItemData = reinterpret_cast<ULONG_PTR>(this);
    Info.hSubMenu = FMenu ? FMenu->Menu : nullptr;
    if (Separator) {
        Info.fType = MFT_SEPARATOR;
    } else {
        Info.fMask |= MIIM_STRING;
        Info.fType = FRadioItem ? MFT_RADIOCHECK : 0;
        Info.dwTypeData = Text.data();
        Info.fState = (FEnabled ? MFS_ENABLED : MFS_DISABLED) | (FChecked ? MFS_CHECKED : 0);
        // The picture is drawn on request (MenuPicture), with the menu's own
        // background behind its transparent pixels.
        if (FImages && Win32Bridge::Picture(FImages, FImageIndex)) Info.hbmpItem = HBMMENU_CALLBACK;
    }
    SetMenuItemInfoA(FParent->FMenu->Menu, static_cast<UINT>(Position - Siblings.begin()), TRUE,
                     &Info);
}

namespace WinLayer {

// Any message other than WM_MEASUREITEM is taken as WM_DRAWITEM.
bool MenuPicture(UINT Msg, LPARAM L) {
    if (Msg == WM_MEASUREITEM) {
        auto* Item = reinterpret_cast<MEASUREITEMSTRUCT*>(L);
        if (Item->CtlType != ODT_MENU) return false;
        const auto* Menu = reinterpret_cast<const TMenuItem*>(Item->itemData);
        const TImageList* Images = Menu ? Win32Bridge::Images(Menu) : nullptr;
        // Without an image list the slot is 16 by 16.
        Item->itemWidth = Images ? static_cast<UINT>(Images->Width) : 16;
        Item->itemHeight = Images ? static_cast<UINT>(Images->Height) : 16;
        return true;
    }
    auto* Item = reinterpret_cast<DRAWITEMSTRUCT*>(L);
    if (Item->CtlType != ODT_MENU) return false;
    const auto* Menu = reinterpret_cast<const TMenuItem*>(Item->itemData);
    const TImageList* Images = Menu ? Win32Bridge::Images(Menu) : nullptr;
    const TBitmap* Picture = Images ? Win32Bridge::Picture(Images, Menu->ImageIndex) : nullptr;
    // Still reported as handled, with nothing drawn.
    if (!Picture) return true;
    const TWinImage& Image = Win32Bridge::Image(Picture);
    // Centred vertically: for an entry from 0 to 24 and a picture 16 high, Y is (0 + 24 - 16) / 2
    // = 4.
    const int Y = (Item->rcItem.top + Item->rcItem.bottom - Image.Height) / 2;
    // Disabled, the picture greyed as the tool bar shows it.
    if (Item->itemState & ODS_DISABLED)
        DrawWinImage(Item->hDC, Item->rcItem.left, Y, GreyedImage(Image));
    else
        DrawWinImage(Item->hDC, Item->rcItem.left, Y, Image);
    return true;
}

}  // namespace WinLayer
