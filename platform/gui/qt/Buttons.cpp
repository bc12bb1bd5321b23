/*
 * A speed button backed by a Qt tool button. The constructor sends the tool button's click signal
 * to Clicked. Any glyph change sets the button's icon and icon size from the glyph and then runs
 * the caption setter again. That setter picks the Qt button style from the glyph width and the
 * caption: text only when the glyph has no width, icon only when the caption is empty, otherwise
 * text beside the icon. Flat reads and writes the Qt auto-raise flag directly, with no field of
 * its own.
 */
#include "Buttons.h"

#include <QIcon>
#include <QPixmap>
#include <QToolButton>

#include "QtBridge.h"

TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TControl(AOwner, new TBridge<QToolButton>(this)),
      Caption(FieldProperty(FCaption,
                            [this] {
                                auto* B = static_cast<QToolButton*>(FWidget.data());
                                B->setText(ToQString(FCaption));
                                // Glyph width 0 gives text only, whatever the caption. A 16-pixel
                                // glyph with an empty caption gives icon only, and with a caption
                                // gives text beside the icon.
                                B->setToolButtonStyle(Glyph->Width() > 0
                                                          ? (FCaption.empty()
                                                                 ? Qt::ToolButtonIconOnly
                                                                 : Qt::ToolButtonTextBesideIcon)
                                                          : Qt::ToolButtonTextOnly);
                            })),
      Flat([this] { return static_cast<QToolButton*>(FWidget.data())->autoRaise(); },
           [this](const bool& V) { static_cast<QToolButton*>(FWidget.data())->setAutoRaise(V); }) {
    auto* B = static_cast<QToolButton*>(FWidget.data());
    B->setFocusPolicy(Qt::NoFocus);
    QObject::connect(B, &QToolButton::clicked, [this] { Clicked(); });
    Glyph->OnChange = [this] {
        auto* Button = static_cast<QToolButton*>(FWidget.data());
        Button->setIcon(QIcon(QPixmap::fromImage(QtBridge::Image(Glyph))));
        Button->setIconSize(QSize(Glyph->Width(), Glyph->Height()));
        // Assigning the caption goes back through its setter, so the style choice above follows
        // the new glyph width.
        Caption = FCaption;
    };
}

TSpeedButton::~TSpeedButton() {
    // The widget goes before the glyph: while it lives it can still call into the control.
    delete FWidget.data();
}

// A click made from code takes the same path as a click on the widget.
void TSpeedButton::Click() { Clicked(); }
