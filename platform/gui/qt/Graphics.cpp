/*
 * Maps the framework's colours, fonts, canvas calls and bitmaps onto Qt. Colours are packed with
 * red in the low byte. System colours are looked up in the application palette before any QColor
 * is made. A canvas draws only while it holds a painter and reads pixels only from an attached
 * image. Each bitmap attaches its own image to its canvas when it is built.
 */
#include "Graphics.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QString>

#include "QtBridge.h"

// String holds ANSI text, so each direction passes through UTF-8, the form QString reads and
// writes.
QString ToQString(const String& S) { return QString::fromUtf8(AnsiToUtf8(S)); }
String FromQString(const QString& S) { return Utf8ToAnsi(S.toUtf8().toStdString()); }

// ----------------------------------------------------------------- colours

TColor ColorToRGB(TColor Color) {
    // A colour without the system flag is already packed RGB and comes back unchanged; a system
    // colour becomes the active palette's colour for the matching role.
    if ((Color & clSystemColor) == 0) return Color;
    QPalette::ColorRole Role = QPalette::Window;
    switch (Color) {
        case clWindow:
            Role = QPalette::Base;
            break;
        case clWindowText:
            Role = QPalette::WindowText;
            break;
        case clHighlight:
            Role = QPalette::Highlight;
            break;
        case clHighlightText:
            Role = QPalette::HighlightedText;
            break;
        case clBtnShadow:
            Role = QPalette::Dark;
            break;
        case clBtnHighlight:
            Role = QPalette::Light;
            break;
        default:
            Role = QPalette::Window;
            break;  // clBtnFace and the rest
    }
    return FromQColor(QGuiApplication::palette().color(QPalette::Active, Role));
}

QColor ToQColor(TColor Color) {
    const TColor C = ColorToRGB(Color);
    // Red sits in the low byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

TColor FromQColor(const QColor& Color) {
    return Color.red() | (Color.green() << 8) | (Color.blue() << 16);
}

// -------------------------------------------------------------------- font

QFont TFont::NativeFont() const {
    // Arial is substituted by fontconfig (Liberation Sans on Linux).
    QFont F(ToQString(FName));
    // A positive height includes the internal leading, about a tenth of it.
    F.setPixelSize(FHeight < 0 ? -FHeight : (FHeight * 9 + 5) / 10);
    F.setBold((FStyle & fsBold) != 0);
    F.setItalic((FStyle & fsItalic) != 0);
    F.setUnderline((FStyle & fsUnderline) != 0);
    return F;
}

// ------------------------------------------------------------------ canvas

static QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

void TCanvas::FillRect(const TRect& R) {
    // Only a solid brush fills; any other brush style leaves the area untouched, and nothing is
    // drawn without a painter.
    if (!FPainter || Brush->Style != bsSolid) return;
    FPainter->fillRect(ToQRect(R), ToQColor(Brush->Color));
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
    if (!FPainter || !Bitmap) return;
    QImage Piece =
        QtBridge::Image(Bitmap).copy(ToQRect(Source)).convertToFormat(QImage::Format_RGB32);
    const QRgb Key = ToQColor(Color).rgb();
    const QRgb Fill = ToQColor(Brush->Color).rgb();
    // Pixels equal to Color, compared with alpha forced to opaque, become the brush colour; every
    // other pixel keeps its own.
    for (int Y = 0; Y < Piece.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Piece.scanLine(Y));
        for (int X = 0; X < Piece.width(); ++X)
            if ((Line[X] | 0xFF000000u) == (Key | 0xFF000000u)) Line[X] = Fill;
    }
    // The piece is stretched to Dest when the two rectangles differ in size.
    FPainter->drawImage(ToQRect(Dest), Piece);
}

void TCanvas::TextOut(int X, int Y, const String& Text) {
    if (!FPainter) return;
    const QFont F = QtBridge::Font(*Font);
    const QFontMetrics M(F);
    // Qt gets only what can show right of X, in the painter's device and
    // clip, and a little more: the edge cuts the rest anyway.
    const QPaintDevice* Device = FPainter->device();
    // The device rectangle is mapped back through the inverse world transform, so Visible is in
    // the same coordinates as X.
    QRect Visible = FPainter->worldTransform().inverted().mapRect(
        QRect(0, 0, Device->width(), Device->height()));
    if (FPainter->hasClipping()) Visible &= FPainter->clipBoundingRect().toAlignedRect();
    const QString S = ToQString(
        FittingText(Text, Visible.right() + 1 - X, 2 * M.maxWidth(),
                    [&M](const String& Part) { return M.horizontalAdvance(ToQString(Part)); }));
    // Counts the characters actually handed to Qt, after trimming.
    QtBridge::TextCharactersDrawn += static_cast<std::size_t>(S.size());
    // A solid brush paints the background behind exactly the text's advance and the font's line
    // height.
    if (Brush->Style == bsSolid)
        FPainter->fillRect(QRect(X, Y, M.horizontalAdvance(S), M.height()), ToQColor(Brush->Color));
    FPainter->setFont(F);
    FPainter->setPen(ToQColor(Font->Color));
    // drawText takes the baseline, so the top-left Y is moved down by the ascent.
    FPainter->drawText(QPoint(X, Y + M.ascent()), S);
}

int TCanvas::TextHeight(const String& Text) {
    (void)Text;
    // Every text gets the font's full line height; the text itself never changes it.
    return QFontMetrics(QtBridge::Font(*Font)).height();
}

void TCanvas::DrawFocusRect(const TRect& R) {
    if (!FPainter || R.Width() <= 0 || R.Height() <= 0) return;
    FPainter->save();
    // Antialiasing is off so that each dot XORs exactly one pixel; because of the XOR, a second
    // call with the same rectangle erases the first.
    FPainter->setRenderHint(QPainter::Antialiasing, false);
    FPainter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    FPainter->setPen(QColor(255, 255, 255));
    // Every other pixel along the border, as the system's dotted rectangle.
    int Step = 0;
    // Step runs on across all four edges, so the alternation stays unbroken at the corners. In a
    // 3x3 rectangle at the origin, the top edge visits (0,0),(1,0),(2,0), the right edge
    // (2,1),(2,2), the bottom edge (1,2),(0,2) and the left edge (0,1). Dots land on
    // (0,0),(2,0),(2,2) and (0,2).
    auto Dot = [&](int X, int Y) {
        if ((Step++ & 1) == 0) FPainter->drawPoint(X, Y);
    };
    for (int X = R.Left; X < R.Right; ++X) Dot(X, R.Top);
    for (int Y = R.Top + 1; Y < R.Bottom; ++Y) Dot(R.Right - 1, Y);
    for (int X = R.Right - 2; X >= R.Left; --X) Dot(X, R.Bottom - 1);
    for (int Y = R.Bottom - 2; Y > R.Top; --Y) Dot(R.Left, Y);
    FPainter->restore();
}

TColor TCanvas::Pixels(int X, int Y) const {
    // -1 means that no image is attached or that the point lies outside it.
    if (!FImage || !FImage->valid(X, Y)) return -1;
    return FromQColor(QColor(FImage->pixel(X, Y)));
}

// ------------------------------------------------------------------ bitmap

TBitmap::TBitmap() : FImage(std::make_unique<QImage>()) {
    // Attaches the image to the canvas, so the canvas's pixel reads see this bitmap.
    QtBridge::SetImage(Canvas, FImage.get());
}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const { return FImage->width(); }
int TBitmap::Height() const { return FImage->height(); }

// Images are kept in one of two 32-bit formats, with alpha only when the source has it; OnChange
// is told after every replacement.
void TBitmap::SetImage(const QImage& Image) {
    *FImage = Image.convertToFormat(Image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                            : QImage::Format_RGB32);
    if (OnChange) OnChange();
}

void TBitmap::LoadFromXpm(const char* const* Xpm) { SetImage(QImage(Xpm)); }
