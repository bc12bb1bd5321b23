// The layer's Qt side, for the layer's own sources only: conversions between
// the framework's types and Qt's, the one door to the members that deal in Qt
// types, and the Qt widgets behind the controls, each of which forwards
// painting, mouse movement, clicks and resizing to its control.
#pragma once

#include <cstddef>
#include <utility>

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QString>
#include <QWidget>

#include "Controls.h"
#include "Forms.h"
#include "Graphics.h"
#include "ImgList.h"
#include "Menus.h"
#include "StdCtrls.h"

class QAction;
class QListWidget;
class QMenu;

// Windows-1252 text for Qt.
QString ToQString(const String& S);
String FromQString(const QString& S);
QColor ToQColor(TColor Color);
TColor FromQColor(const QColor& Color);

// A sunken (Lowered) or raised one-pixel frame just inside R.
void DrawBevelRect(QPainter& Painter, const TRect& R, bool Lowered);

// The members of the framework's classes that deal in Qt types.
class QtBridge {
public:
    // Characters the canvases have handed to Qt to draw, for the tests.
    static inline std::size_t TextCharactersDrawn = 0;

    static QWidget* Widget(const TControl* Control) { return Control->FWidget; }
    static QWidget* ClientWidget(const TWinControl* Control) { return Control->ClientWidget(); }
    static QListWidget* View(const TListBox* List) { return List->View(); }
    static void DrawRow(TListBox* List, QPainter& Painter, int Index, const TRect& R,
                        TOwnerDrawState State) {
        List->DrawRow(Painter, Index, R, State);
    }
    static QAction* Action(const TMenuItem* Item) { return Item->Action(); }
    static QMenu* SubMenu(TMenuItem* Item) { return Item->SubMenu(); }
    static QIcon Icon(const TImageList* Images, int Index) { return Images->Icon(Index); }
    static QFont Font(const TFont& Font) { return Font.NativeFont(); }
    static const QImage& Image(const TBitmap* Bitmap) { return Bitmap->Image(); }
    static void SetImage(TBitmap* Bitmap, const QImage& Image) { Bitmap->SetImage(Image); }
    static void BeginPaint(TCanvas* Canvas, QPainter* Painter) { Canvas->BeginPaint(Painter); }
    static void EndPaint(TCanvas* Canvas) { Canvas->EndPaint(); }
    static void SetImage(TCanvas* Canvas, QImage* Image) { Canvas->SetImage(Image); }
    static bool CloseRequested(TForm* Form) { return Form->CloseRequested(); }
    // What a control's widget (TBridge) hands on to its control.
    static bool SelfPainted(const TControl* Control) { return Control->SelfPainted(); }
    static void Paint(TControl* Control, QPainter& Painter) { Control->Paint(Painter); }
    static void MouseMoved(TControl* Control, TShiftState Shift, int X, int Y) {
        Control->MouseMoved(Shift, X, Y);
    }
    static void MouseReleased(TControl* Control, bool Inside) { Control->MouseReleased(Inside); }
    static void Resized(TControl* Control) { Control->Resized(); }
};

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

template <class Base>
class TBridge : public Base {
public:
    template <class... A>
    explicit TBridge(TControl* Control, A&&... Args)
        : Base(std::forward<A>(Args)...), FControl(Control) {
        this->setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent* E) override {
        if (QtBridge::SelfPainted(FControl)) {
            QPainter P(this);
            QtBridge::Paint(FControl, P);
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
        QtBridge::MouseMoved(FControl, ShiftOf(E), P.x(), P.y());
    }
    void mousePressEvent(QMouseEvent* E) override {
        Base::mousePressEvent(E);
        E->accept();
    }
    void mouseReleaseEvent(QMouseEvent* E) override {
        Base::mouseReleaseEvent(E);
        E->accept();
        if (E->button() == Qt::LeftButton)
            QtBridge::MouseReleased(FControl, this->rect().contains(E->position().toPoint()));
    }
    void resizeEvent(QResizeEvent* E) override {
        Base::resizeEvent(E);
        QtBridge::Resized(FControl);
    }

    TControl* FControl;
};
