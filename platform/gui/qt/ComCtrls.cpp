/*
 * Tool bars, tool buttons, page controls and status bars on Qt. Each tool button is a Qt tool
 * button, and UpdateButton rebuilds its look in one pass. It draws on the button's own style,
 * caption, image index and menu item, and on its bar's Flat, ImageList and Captions settings. It
 * then asks the bar to lay the buttons out again. ArrangeButtons places the buttons left to right
 * in a single row at the top. The page control wraps a Qt tab widget and finds the active sheet by
 * matching widgets. The status bar paints its own background, bevel and text.
 */
#include "ComCtrls.h"

#include <algorithm>

#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "ImgList.h"
#include "Menus.h"
#include "QtBridge.h"

// -------------------------------------------------------------- TToolButton

namespace {
QToolButton* ButtonOf(const QPointer<QWidget>& W) { return static_cast<QToolButton*>(W.data()); }
}  // namespace

QWidget* TToolButton::NewWidget(TToolButton* Button) {
    auto* B = new TBridge<QToolButton>(Button);
    B->setFocusPolicy(Qt::NoFocus);
    // A button tied to a menu item opens its menu as an instant popup, so a press reports no click
    // of its own.
    QObject::connect(B, &QToolButton::clicked, [Button] {
        if (!Button->FMenuItem) Button->Clicked();
    });
    return B;
}

void TToolButton::SetToolBar(TToolBar* Bar) {
    FToolBar = Bar;
    UpdateButton();
}

void TToolButton::Click() {
    // A click from code opens the attached menu, just as a press on the button does.
    if (FMenuItem)
        ButtonOf(FWidget.data())->showMenu();
    else
        Clicked();
}

void TToolButton::UpdateButton() {
    QToolButton* B = ButtonOf(FWidget.data());
    const bool Separator = FStyle == tbsSeparator;
    // Separators let mouse events pass through, so they can't be pressed or highlighted.
    B->setAttribute(Qt::WA_TransparentForMouseEvents, Separator);
    // Auto-raise applies when the button has no bar or its bar is flat.
    B->setAutoRaise(!FToolBar || FToolBar->Flat);
    TImageList* Images = FToolBar ? FToolBar->ImageList() : nullptr;
    // A picture shows only when the index lies within the bar's list. For a list of 4 images, only
    // indexes 0 to 3 show one; -1 or 4 gives an empty icon.
    const bool HasImage = !Separator && Images && FImageIndex >= 0 && FImageIndex < Images->Count();
    B->setIcon(HasImage ? QtBridge::Icon(Images, FImageIndex) : QIcon());
    const bool ShowText = !Separator && FToolBar && FToolBar->Captions();
    // The text carries the access key even when only the picture shows.
    B->setText(Separator ? QString() : ToQString(FCaption));
    // Text shown with a picture puts the text under the icon. Text shown without a picture gives
    // text only. No text shown gives icon only.
    B->setToolButtonStyle(ShowText
                              ? (HasImage ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextOnly)
                              : Qt::ToolButtonIconOnly);
    if (FMenuItem) {
        B->setMenu(QtBridge::SubMenu(FMenuItem));
        B->setPopupMode(QToolButton::InstantPopup);
        // No drop-down arrow: the button stands in for a menu bar title.
        B->setStyleSheet(
            QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    } else {
        B->setMenu(nullptr);
    }
    // The bar is laid out again after every change, because a caption or a separator can change
    // the button's width.
    if (FToolBar) FToolBar->ArrangeButtons();
}

// ----------------------------------------------------------------- TToolBar

QWidget* TToolBar::NewWidget(TToolBar* Bar) { return new TBridge<QWidget>(Bar); }

void TToolBar::ArrangeButtons() {
    // X is where the next button starts: each button's width is added to it in turn.
    int X = 0;
    for (int I = 0; I < ControlCount(); ++I) {
        auto* B = dynamic_cast<TToolButton*>(Controls(I));
        if (!B) continue;
        int W = FButtonWidth;
        if (B->Style() == tbsSeparator) {
            // A separator keeps the width it already has, or 8 pixels when that width is 0.
            W = B->BoundsRect().Width() > 0 ? B->BoundsRect().Width() : 8;
        } else if (FShowCaptions) {
            QString Text = ToQString(B->Caption());
            // The '&' access-key marker is not drawn, so it is left out of the measure. Text 50
            // pixels wide gives 50 + 12 = 62, or FButtonWidth if that is larger.
            Text.remove(QLatin1Char('&'));
            W = std::max(FButtonWidth, QFontMetrics(FWidget->font()).horizontalAdvance(Text) + 12);
        }
        const TRect Old = B->BoundsRect();
        // Bounds are set only when something differs, which spares the widget a needless move or
        // resize.
        if (Old.Left != X || Old.Top != 0 || Old.Width() != W || Old.Height() != FButtonHeight)
            B->SetBounds(X, 0, W, FButtonHeight);
        X += W;
    }
}

// ------------------------------------------------------------ TPageControl

QWidget* TTabSheet::NewWidget(TTabSheet* Sheet) { return new TBridge<QWidget>(Sheet); }

QWidget* TPageControl::NewWidget(TPageControl* Control) { return new TBridge<QTabWidget>(Control); }

// The style decides whether the tab under the mouse lights up.
void TPageControl::HotTrackChanged() {}

void TPageControl::TabHeightChanged() {
    auto* Tabs = static_cast<QTabWidget*>(FWidget.data());
    // A height of 0 or less clears the style sheet, and the style's own tab height applies again.
    Tabs->tabBar()->setStyleSheet(
        FTabHeight > 0
            ? QStringLiteral("QTabBar::tab { height: %1px; padding: 0 6px; }").arg(FTabHeight)
            : QString());
}

// Searches the child controls for the tab widget's current page. It answers null when no child
// matches, for example when there are no tabs.
TTabSheet* TPageControl::GetActivePage() const {
    auto* Tabs = static_cast<QTabWidget*>(FWidget.data());
    for (int I = 0; I < ControlCount(); ++I)
        if (QtBridge::Widget(Controls(I)) == Tabs->currentWidget())
            return static_cast<TTabSheet*>(Controls(I));
    return nullptr;
}

void TPageControl::SetActivePage(TTabSheet* Page) {
    // A null page leaves the current tab as it is.
    if (Page) static_cast<QTabWidget*>(FWidget.data())->setCurrentWidget(QtBridge::Widget(Page));
}

void TPageControl::AddPage(TTabSheet* Page) {
    auto* Tabs = static_cast<QTabWidget*>(FWidget.data());
    // The sheet is a child for fonts and ownership of the widget; the tab
    // widget, not the alignment, places it.
    Page->Parent = this;
    Page->Align = alNone;
    // The caption is copied once here; later changes reach the tab only through
    // PageCaptionChanged.
    Tabs->addTab(QtBridge::Widget(Page), ToQString(Page->Caption()));
}

void TPageControl::PageCaptionChanged(TTabSheet* Page) {
    auto* Tabs = static_cast<QTabWidget*>(FWidget.data());
    const int I = Tabs->indexOf(QtBridge::Widget(Page));
    // A sheet that was never added gives index -1 and is ignored.
    if (I >= 0) Tabs->setTabText(I, ToQString(Page->Caption()));
}

// --------------------------------------------------------------- TStatusBar

QWidget* TStatusBar::NewWidget(TStatusBar* Bar) { return new TBridge<QWidget>(Bar); }

// The bar draws itself (Paint): a change only has it painted again.
void TStatusBar::SimplePanelChanged() { Invalidate(); }
void TStatusBar::SimpleTextChanged() { Invalidate(); }

void TStatusBar::Paint(QPainter& Painter) {
    Painter.fillRect(FWidget->rect(), ToQColor(FColor));
    // The bevelled area starts 2 pixels down, and the text is inset 4 pixels on each side.
    const TRect R = Rect(0, 2, FWidget->width(), FWidget->height());
    DrawBevelRect(Painter, R, true);
    const QFont F = QtBridge::Font(*Font);
    Painter.setFont(F);
    Painter.setPen(ToQColor(Font->Color));
    Painter.drawText(QRect(R.Left + 4, R.Top, R.Width() - 8, R.Height()),
                     int(Qt::AlignLeft | Qt::AlignVCenter), ToQString(FSimpleText));
}
