// The Qt widgets behind the controls: each forwards painting, mouse
// movement, clicks and resizing to its control. Layer-internal.
#pragma once

#include <utility>

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>

#include "Controls.h"

// Builds a TShiftState from the event's keyboard modifiers and the buttons held during it; each
// key or button sets its own bit.
inline TShiftState ShiftOf(const QMouseEvent* E) {
    TShiftState S = 0;
    if (E->modifiers() & Qt::ShiftModifier) S |= ssShift;
    if (E->modifiers() & Qt::AltModifier) S |= ssAlt;
    if (E->modifiers() & Qt::ControlModifier) S |= ssCtrl;
    if (E->buttons() & Qt::LeftButton) S |= ssLeft;
    if (E->buttons() & Qt::RightButton) S |= ssRight;
    if (E->buttons() & Qt::MiddleButton) S |= ssMiddle;
    return S;
}

// Wraps any Qt widget class so that it reports its events to a control; FControl is used in every
// event, so it must stay valid while the widget gets events.
template <class Base>
class TBridge : public Base {
public:
    template <class... A>
    explicit TBridge(TControl* Control, A&&... Args) : Base(std::forward<A>(Args)...), FControl(Control) {
        // Without mouse tracking, move events would arrive only while a button is held.
        this->setMouseTracking(true);
    }

protected:
    // A self-painted control draws with a painter on this widget; otherwise the Qt widget paints
    // itself.
    void paintEvent(QPaintEvent* E) override {
        if (FControl->SelfPainted()) {
            QPainter P(this);
            FControl->Paint(P);
        } else {
            Base::paintEvent(E);
        }
    }
    void mouseMoveEvent(QMouseEvent* E) override {
        Base::mouseMoveEvent(E);
        // The control under the mouse takes the movement; it never reaches
        // the parent.
        E->accept();
        const QPoint P = E->position().toPoint();
        FControl->MouseMoved(ShiftOf(E), P.x(), P.y());
    }
    void mousePressEvent(QMouseEvent* E) override {
        Base::mousePressEvent(E);
        // Accepting keeps the press from reaching the parent widget.
        E->accept();
    }
    void mouseReleaseEvent(QMouseEvent* E) override {
        Base::mouseReleaseEvent(E);
        E->accept();
        // Only the left button reports; the flag says whether it was released inside the widget,
        // so a press dragged out and released outside gives false.
        if (E->button() == Qt::LeftButton) FControl->MouseReleased(this->rect().contains(E->position().toPoint()));
    }
    void resizeEvent(QResizeEvent* E) override {
        Base::resizeEvent(E);
        FControl->Resized();
    }

    TControl* FControl;
};
