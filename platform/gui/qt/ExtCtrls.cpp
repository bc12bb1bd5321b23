/*
 * Panels, bevels, images and control bars on Qt, each a plain widget that paints itself in Paint
 * through a QPainter. Panels and control bars fill their background with the control colour first.
 * The 3-D edges come from DrawBevelRect, or from two single-pixel lines for the line-shaped
 * bevels. A panel draws its caption inside its client rectangle, using the control's font and
 * colour.
 */
#include "ExtCtrls.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include "QtBridge.h"

// ------------------------------------------------------------------- TPanel

QWidget* TPanel::NewWidget(TPanel* Panel) { return new TBridge<QWidget>(Panel); }

void TPanel::Paint(QPainter& Painter) {
    const TRect Whole = Rect(0, 0, FWidget->width(), FWidget->height());
    Painter.fillRect(FWidget->rect(), ToQColor(FColor));
    // The outer bevel spans the whole widget: lowered for bvLowered, raised for every other value
    // except bvNone.
    if (FBevelOuter != bvNone) DrawBevelRect(Painter, Whole, FBevelOuter == bvLowered);
    if (FCaption.empty()) return;
    // An empty caption leaves just the background and the bevel.
    const TRect R = ClientRect();
    const QFont F = QtBridge::Font(*Font);
    Painter.setFont(F);
    Painter.setPen(ToQColor(Font->Color));
    // Centred is the default for any alignment other than left or right.
    const Qt::Alignment H = FAlignment == taLeftJustify    ? Qt::AlignLeft
                            : FAlignment == taRightJustify ? Qt::AlignRight
                                                           : Qt::AlignHCenter;
    Painter.drawText(QRect(R.Left, R.Top, R.Width(), R.Height()),
                     int(H | Qt::AlignVCenter | Qt::TextShowMnemonic), ToQString(FCaption));
}

// ------------------------------------------------------------------- TBevel

QWidget* TBevel::NewWidget(TBevel* Bevel) { return new TBridge<QWidget>(Bevel); }

void TBevel::Paint(QPainter& Painter) {
    const QColor Dark = ToQColor(clBtnShadow), Light = ToQColor(clBtnHighlight);
    const int W = FWidget->width(), H = FWidget->height();
    switch (FShape) {
        // The line shapes are a dark line with a light one just below it or just right of it.
        // Every other shape is a lowered box.
        case bsTopLine:
            Painter.setPen(Dark);
            Painter.drawLine(0, 0, W - 1, 0);
            Painter.setPen(Light);
            Painter.drawLine(0, 1, W - 1, 1);
            break;
        case bsLeftLine:
            Painter.setPen(Dark);
            Painter.drawLine(0, 0, 0, H - 1);
            Painter.setPen(Light);
            Painter.drawLine(1, 0, 1, H - 1);
            break;
        default:
            DrawBevelRect(Painter, Rect(0, 0, W, H), true);
            break;
    }
}

// ------------------------------------------------------------------- TImage

QWidget* TImage::NewWidget(TImage* Image) { return new TBridge<QWidget>(Image); }

// The picture is drawn at the top-left corner at its own size, without scaling.
void TImage::Paint(QPainter& Painter) { Painter.drawImage(0, 0, QtBridge::Image(Picture->Bitmap)); }

// -------------------------------------------------------------- TControlBar

QWidget* TControlBar::NewWidget(TControlBar* Bar) { return new TBridge<QWidget>(Bar); }

void TControlBar::Paint(QPainter& Painter) {
    Painter.fillRect(FWidget->rect(), ToQColor(FColor));
    // A grip left of every band.
    for (int I = 0; I < ControlCount(); ++I) {
        const TRect B = Controls(I)->BoundsRect();
        // Each band gets two raised strips, 3 pixels wide, starting 8 and 5 pixels left of its
        // edge. They leave one pixel free at the top and at the bottom.
        for (int X : {B.Left - 8, B.Left - 5})
            DrawBevelRect(Painter, Rect(X, B.Top + 1, X + 3, B.Bottom - 1), false);
    }
}
