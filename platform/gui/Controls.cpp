/*
 * Connects controls to their Qt widgets and lays child controls out. Each property setter stores
 * its field and then pushes the value to the widget, if the widget still exists. Size and position
 * changes go through SetBounds and UpdateBounds, and TWinControl::Realign places aligned children.
 * Colour and font follow the parent until the control's own value is set. FParentColor and
 * FParentFont record that choice, so InsertControl and ParentFontChanged leave such controls
 * alone. The final helper draws a two-tone bevel frame.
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
// Reads null once Qt has destroyed the widget, for example together with its parent, because
// QPointer clears itself.
QWidget* TWidgetRef::data() const { return FPointer->data(); }
TWidgetRef& TWidgetRef::operator=(QWidget* Widget) {
    *FPointer = Widget;
    return *this;
}

// ----------------------------------------------------------------- TControl

TControl::TControl(TComponent* AOwner, QWidget* Widget)
    : TComponent(AOwner),
      Parent([this] { return FParent; },
             [this](TWinControl* const& P) {
                 // The same parent again does nothing. Otherwise the control is removed and
                 // inserted again, which realigns the parent. A null P leaves the control without
                 // a parent.
                 if (P == FParent) return;
                 if (FParent) FParent->RemoveControl(this);
                 FParent = nullptr;
                 if (P) P->InsertControl(this);
             }),
      Left([this] { return GetLeft(); },
           [this](const int& V) { SetBounds(V, FTop, FWidth, FHeight); }),
      Top([this] { return GetTop(); },
          [this](const int& V) { SetBounds(FLeft, V, FWidth, FHeight); }),
      Width([this] { return GetWidth(); },
            [this](const int& V) { SetBounds(FLeft, FTop, V, FHeight); }),
      Height([this] { return GetHeight(); },
             [this](const int& V) { SetBounds(FLeft, FTop, FWidth, V); }),
      Align(FieldProperty(FAlign,
                          [this] {
                              if (FParent) FParent->Realign();
                          })),
      Enabled(FieldProperty(FEnabled,
                            [this] {
                                if (FWidget) FWidget->setEnabled(FEnabled);
                            })),
      Visible(FieldProperty(FVisible,
                            [this] {
                                // An unparented widget's visibility is not touched here.
                                // InsertControl applies FVisible when the control is attached.
                                if (FWidget && FParent) FWidget->setVisible(FVisible);
                                if (FParent) FParent->Realign();
                            })),
      ShowHint(FieldProperty(FShowHint, [this] { UpdateHint(); })),
      Hint(FieldProperty(FHint, [this] { UpdateHint(); })),
      Color([this] { return FColor; },
            [this](const TColor& C) {
                FColor = C;
                // Once a colour is set, InsertControl reapplies it to the widget.
                FParentColor = false;
                UpdateColor();
            }),
      Cursor(FieldProperty(FCursor,
                           [this] {
                               if (FWidget)
                                   FWidget->setCursor(FCursor == crHandPoint
                                                          ? Qt::PointingHandCursor
                                                          : Qt::ArrowCursor);
                           })),
      FWidget(Widget) {
    // Only a change made on the control itself ends font inheritance. ParentFontChanged mutes this
    // handler while it copies the parent's font.
    Font->OnChange = [this] {
        FParentFont = false;
        FontChanged();
    };
}

TControl::~TControl() {
    if (FParent) FParent->RemoveControl(this);
    // If Qt already deleted the widget with its parent, data() is null and the delete does
    // nothing.
    delete FWidget.data();
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    UpdateBounds();
    // Only an aligned control makes the parent realign, and that may overwrite the bounds just
    // set.
    if (FParent && FAlign != alNone) FParent->Realign();
}

void TControl::UpdateBounds() {
    // Qt gets sizes of at least 0, while the fields keep any negative value. A container's client
    // area changed, so it also realigns its children.
    if (FWidget) FWidget->setGeometry(FLeft, FTop, std::max(FWidth, 0), std::max(FHeight, 0));
    if (auto* W = dynamic_cast<TWinControl*>(this)) W->Realign();
}

void TControl::UpdateHint() {
    if (FWidget) FWidget->setToolTip(FShowHint ? ToQString(FHint) : QString());
}

void TControl::UpdateColor() {
    if (!FWidget) return;
    QPalette P = FWidget->palette();
    P.setColor(QPalette::Window, ToQColor(FColor));
    P.setColor(QPalette::Base, ToQColor(FColor));
    FWidget->setPalette(P);
    FWidget->update();
}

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
    // Children with their own font ignore this; the rest take it and pass it further down.
    if (auto* W = dynamic_cast<TWinControl*>(this))
        for (int I = 0; I < W->ControlCount(); ++I) W->Controls(I)->ParentFontChanged(*Font);
}

void TControl::ParentFontChanged(const TFont& ParentFont) {
    if (!FParentFont) return;
    auto Saved = std::move(Font->OnChange);
    Font->OnChange = nullptr;
    Font->Assign(ParentFont);
    Font->OnChange = std::move(Saved);
    FontChanged();
}

void TControl::MouseMoved(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) RunHandler([&] { OnMouseMove(this, Shift, X, Y); });
}

void TControl::MouseReleased(bool Inside) {
    // Clicks on release only for controls that opted in, when the release is inside the control
    // and the control is enabled.
    if (FClickOnRelease && Inside && FEnabled) Clicked();
}

void TControl::Clicked() {
    if (OnClick) RunHandler([&] { OnClick(this); });
}

// -------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* AOwner, QWidget* Widget) : TControl(AOwner, Widget) {}

TWinControl::~TWinControl() {
    // The children outlive this parent here, so clearing their FParent keeps their destructors
    // from calling RemoveControl on it.
    for (TControl* C : FControls) C->FParent = nullptr;
}

TRect TWinControl::ClientRect() const {
    const QWidget* W = ClientWidget();
    // Without a client widget, the control's own field size stands in for the client area.
    return W ? Rect(0, 0, W->width(), W->height()) : Rect(0, 0, FWidth, FHeight);
}

void TWinControl::InsertControl(TControl* Control) {
    FControls.push_back(Control);
    Control->FParent = this;
    if (Control->FWidget) {
        Control->FWidget->setParent(ClientWidget());
        Control->FWidget->setVisible(Control->FVisible);
    }
    // A parent-coloured control keeps its widget palette; only a control's own colour is applied
    // again.
    if (!Control->FParentColor) Control->UpdateColor();
    Control->ParentFontChanged(*Font);
    Control->UpdateBounds();
    Realign();
}

void TWinControl::RemoveControl(TControl* Control) {
    // Removes every occurrence; a control that is not present changes nothing but its parent
    // field.
    FControls.erase(std::remove(FControls.begin(), FControls.end(), Control), FControls.end());
    Control->FParent = nullptr;
    if (Control->FWidget) Control->FWidget->setParent(nullptr);
}

void TWinControl::Realign() {
    TRect R = ClientRect();
    // Passes run by alignment, then by insertion order, each taking a slice of R. In a 200×100
    // client, a top child 20 high gets (0,0,200,20) and R.Top becomes 20. A bottom child 10 high
    // gets (0,90,200,100). A left child 30 wide gets (0,20,30,90). A client child gets
    // (30,20,200,90). alNone children are never placed.
    for (TAlign A : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* C : FControls) {
            if (C->FAlign != A || !C->FVisible) continue;
            TRect B;
            switch (A) {
                case alTop:
                    B = Rect(R.Left, R.Top, R.Right, R.Top + C->FHeight);
                    R.Top = B.Bottom;
                    break;
                case alBottom:
                    B = Rect(R.Left, R.Bottom - C->FHeight, R.Right, R.Bottom);
                    R.Bottom = B.Top;
                    break;
                case alLeft:
                    B = Rect(R.Left, R.Top, R.Left + C->FWidth, R.Bottom);
                    R.Left = B.Right;
                    break;
                case alRight:
                    B = Rect(R.Right - C->FWidth, R.Top, R.Right, R.Bottom);
                    R.Right = B.Left;
                    break;
                default:
                    B = R;
                    break;
            }
            // Skipping unchanged children keeps UpdateBounds from realigning container children
            // again for nothing.
            if (B.Left == C->FLeft && B.Top == C->FTop && B.Width() == C->FWidth &&
                B.Height() == C->FHeight)
                continue;
            // Fields are written directly, not through SetBounds, so this parent's Realign is not
            // triggered again from inside itself.
            C->FLeft = B.Left;
            C->FTop = B.Top;
            C->FWidth = B.Width();
            C->FHeight = B.Height();
            C->UpdateBounds();
        }
    }
}

// Right and Bottom are exclusive, so the far edges are drawn at Right-1 and Bottom-1. Lowered puts
// the shadow colour top-left; raised puts the highlight there.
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
