/*
 * The Qt side of every control. Each Update method copies one field into the control's Qt widget
 * when there is one. TWidgetRef holds that widget through a QPointer, so it reads null once Qt has
 * destroyed the widget. A font change is pushed to every child through ParentFontChanged, and a
 * bounds change makes windowed controls realign their children. Windowed controls parent their
 * children's widgets to their client widget. DrawBevelRect draws the two-tone 3-D edge that the
 * self-painted controls use.
 */
#include "Controls.h"

#include <algorithm>

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "QtBridge.h"

// --------------------------------------------------------------- TWidgetRef

TWidgetRef::TWidgetRef(QWidget* Widget) : FPointer(std::make_unique<QPointer<QWidget>>(Widget)) {}
TWidgetRef::~TWidgetRef() = default;
// Answers null after the widget is gone, which is why every method here tests FWidget first.
QWidget* TWidgetRef::data() const { return FPointer->data(); }
TWidgetRef& TWidgetRef::operator=(QWidget* Widget) {
    *FPointer = Widget;
    return *this;
}

// ----------------------------------------------------------------- TControl

void TControl::UpdateEnabled() {
    if (FWidget) FWidget->setEnabled(FEnabled);
}

void TControl::UpdateVisible() {
    // Visibility is applied only to a parented control; AttachChild applies it when the control
    // gets a parent.
    if (FWidget && FParent) FWidget->setVisible(FVisible);
}

void TControl::UpdateCursor() {
    if (FWidget)
        FWidget->setCursor(FCursor == crHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

TControl::~TControl() {
    // The control leaves its parent's list before its widget is deleted.
    if (FParent) FParent->RemoveControl(this);
    delete FWidget.data();
}

void TControl::UpdateBounds() {
    // Negative sizes are clamped to 0, because Qt can't take a negative geometry.
    if (FWidget) FWidget->setGeometry(FLeft, FTop, std::max(FWidth, 0), std::max(FHeight, 0));
    // A windowed control lays its children out again after its own size changes.
    if (auto* W = dynamic_cast<TWinControl*>(this)) W->Realign();
}

void TControl::UpdateHint() {
    // With ShowHint false the tooltip is cleared, even if a hint is set.
    if (FWidget) FWidget->setToolTip(FShowHint ? ToQString(FHint) : QString());
}

void TControl::UpdateColor() {
    if (!FWidget) return;
    QPalette P = FWidget->palette();
    // Window colours plain widgets and Base colours text-entry areas, so both take the control's
    // colour.
    P.setColor(QPalette::Window, ToQColor(FColor));
    P.setColor(QPalette::Base, ToQColor(FColor));
    FWidget->setPalette(P);
    FWidget->update();
}

// Unlike the Update methods, this one calls the widget without testing it first.
void TControl::Invalidate() { FWidget->update(); }

void TControl::FontChanged() {
    if (FWidget) {
        FWidget->setFont(QtBridge::Font(*Font));
        QPalette P = FWidget->palette();
        const QColor C = ToQColor(Font->Color);
        P.setColor(QPalette::WindowText, C);
        P.setColor(QPalette::Text, C);
        P.setColor(QPalette::ButtonText, C);
        FWidget->setPalette(P);
        FWidget->update();
    }
    if (auto* W = dynamic_cast<TWinControl*>(this))
        for (int I = 0; I < W->ControlCount(); ++I) W->Controls(I)->ParentFontChanged(*Font);
}

// -------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* AOwner, QWidget* Widget) : TControl(AOwner, Widget) {}

TRect TWinControl::ClientRect() const {
    const QWidget* W = ClientWidget();
    // Without a client widget, the stored width and height stand in for the client area.
    return W ? Rect(0, 0, W->width(), W->height()) : Rect(0, 0, FWidth, FHeight);
}

void TWinControl::AttachChild(TControl* Control) {
    if (Control->FWidget) {
        // A child's widget goes inside the client widget and takes the control's own visibility.
        Control->FWidget->setParent(ClientWidget());
        Control->FWidget->setVisible(Control->FVisible);
    }
}

void TWinControl::DetachChild(TControl* Control) {
    if (Control->FWidget) Control->FWidget->setParent(nullptr);
}

// Right and Bottom are exclusive. For Rect(0,0,10,5), the top edge runs from x 0 to 9 at y 0, and
// the bottom edge runs at y 4. Lowered puts the dark colour top and left; raised puts it bottom
// and right.
void DrawBevelRect(QPainter& Painter, const TRect& R, bool Lowered) {
    const QColor Dark = ToQColor(clBtnShadow), Light = ToQColor(clBtnHighlight);
    const QColor TopLeft = Lowered ? Dark : Light, BottomRight = Lowered ? Light : Dark;
    Painter.setPen(TopLeft);
    Painter.drawLine(R.Left, R.Top, R.Right - 1, R.Top);
    Painter.drawLine(R.Left, R.Top, R.Left, R.Bottom - 1);
    Painter.setPen(BottomRight);
    Painter.drawLine(R.Left, R.Bottom - 1, R.Right - 1, R.Bottom - 1);
    Painter.drawLine(R.Right - 1, R.Top, R.Right - 1, R.Bottom - 1);
}
