#include "Menus.h"

#include <algorithm>
#include <vector>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>

#include "ImgList.h"
#include "QtBridge.h"

namespace {

// Lets a disabled item take the highlight, so that the access keys can move
// onto it and past it.
class TMenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                  QStyleHintReturn* Return) const override {
        if (Hint == SH_Menu_AllowActiveAndDisabled) return 1;
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }
};

// The one style of all drop-downs; the Qt application owns it.
QStyle* MenuStyle() {
    static QPointer<TMenuStyle> Style;
    if (!Style) {
        Style = new TMenuStyle;
        Style->setParent(qApp);
    }
    return Style;
}

// A drop-down whose access keys behave as the platform's menus do: a key
// that several items share moves the highlight to the next of them, disabled
// ones included, and Return chooses; a key of one item alone chooses it at
// once.
class TMenuPopup : public QMenu {
public:
    TMenuPopup() { setStyle(MenuStyle()); }

protected:
    void keyPressEvent(QKeyEvent* E) override {
        const Qt::KeyboardModifiers Mods = E->modifiers() & ~Qt::KeypadModifier;
        if (E->text().size() == 1 &&
            (Mods == Qt::NoModifier || Mods == Qt::AltModifier || Mods == Qt::ShiftModifier)) {
            const int Key = E->text().at(0).toUpper().unicode();
            std::vector<QAction*> Sharing;
            for (QAction* A : actions())
                if (A->isVisible() && !A->isSeparator() &&
                    QKeySequence::mnemonic(A->text())[0].key() == Key)
                    Sharing.push_back(A);
            if (!Sharing.empty()) {
                E->accept();
                QAction* Next = Sharing.front();
                const auto Current = std::find(Sharing.begin(), Sharing.end(), activeAction());
                if (Current != Sharing.end() && Current + 1 != Sharing.end()) Next = *(Current + 1);
                setActiveAction(Next);
                if (Sharing.size() == 1 && Next->isEnabled()) {
                    QKeyEvent Choose(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QMenu::keyPressEvent(&Choose);
                }
                return;
            }
        }
        QMenu::keyPressEvent(E);
    }
};

}  // namespace

void TMenuItem::TNativeDelete::operator()(QActionGroup* Group) const { delete Group; }
void TMenuItem::TNativeDelete::operator()(QMenu* Menu) const { delete Menu; }
void TMenuItem::TNativeDelete::operator()(QAction* Action) const { delete Action; }

QAction* TMenuItem::NewAction(TMenuItem* Item) {
    auto* Action = new QAction;
    // Qt would toggle a checkable action itself; here only the handler
    // decides, so the shown state is put back before it runs.
    QObject::connect(Action, &QAction::triggered, [Item] { Item->Click(); });
    return Action;
}

TMenuItem::~TMenuItem() {
    if (FParent) {
        auto& Siblings = FParent->FItems;
        Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), this), Siblings.end());
    }
    for (TMenuItem* I : FItems) I->FParent = nullptr;
}

void TMenuItem::Add(TMenuItem* Item) {
    Item->FParent = this;
    FItems.push_back(Item);
    SubMenu()->addAction(Item->FAction.get());
    Item->SetImages(FImages);
    if (Item->FRadioItem) Item->UpdateAction();
}

QMenu* TMenuItem::SubMenu() {
    if (!FMenu) {
        FMenu.reset(new TMenuPopup);
        FAction->setMenu(FMenu.get());
    }
    return FMenu.get();
}

void TMenuItem::Click() {
    if (FParent)
        for (TMenuItem* I : FParent->FItems) I->UpdateAction();
    else
        UpdateAction();
    if (FEnabled && OnClick) RunHandler([this] { OnClick(this); });
}

void TMenuItem::UpdateAction() {
    // A separator is a bare line: it carries no text for the style to draw.
    const bool Separator = FCaption == "-";
    FAction->setText(Separator ? QString() : ToQString(FCaption));
    FAction->setSeparator(Separator);
    FAction->setEnabled(FEnabled);
    if (FRadioItem && FParent && !FGroup) {
        // Radio items of one parent share a group so that they show as radio
        // marks; unchecking stays possible, the group state is ours.
        for (TMenuItem* I : FParent->FItems)
            if (I != this && I->FGroup && I->FRadioItem && I->FGroupIndex == FGroupIndex) {
                I->FGroup->addAction(FAction.get());
                break;
            }
        if (!FAction->actionGroup()) {
            FGroup.reset(new QActionGroup(nullptr));
            FGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            FGroup->addAction(FAction.get());
        }
    }
    FAction->setCheckable(FChecked || FRadioItem);
    FAction->setChecked(FChecked);
    if (FImages && FImageIndex >= 0 && FImageIndex < FImages->Count())
        FAction->setIcon(QtBridge::Icon(FImages, FImageIndex));
    else
        FAction->setIcon(QIcon());
}
