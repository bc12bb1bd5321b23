// The drawn file list, checked on grabbed images of the list.

#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QScopeGuard>
#include <QScrollBar>

#include "BrowserTest.h"

using namespace browsertest;

namespace {

QColor Gray(128, 128, 128);

// The list lays its rows out when its events are next handled; asking for a
// row's place may lay them out at once.
bool RowsLaidOut() {
    QListWidget* View = LayerTest::View(Form1->ListBox1);
    return View->count() == 0 || View->visualItemRect(View->item(View->count() - 1)).height() ==
                                     Form1->ListBox1->ItemHeight;
}

QImage GrabList() {
    return LayerTest::View(Form1->ListBox1)
        ->viewport()
        ->grab()
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Columns of [X0, X1) holding a pixel other than Fill in rows [Y0, Y1).
std::vector<int> InkColumns(const QImage& I, int X0, int X1, int Y0, int Y1, QColor Fill) {
    std::vector<int> Cols;
    for (int X = X0; X < X1; ++X)
        for (int Y = Y0; Y < Y1; ++Y)
            if (I.pixelColor(X, Y) != Fill) {
                Cols.push_back(X);
                break;
            }
    return Cols;
}

std::vector<int> InkRows(const QImage& I, int X0, int X1, int Y0, int Y1, QColor Fill) {
    std::vector<int> Rows;
    for (int Y = Y0; Y < Y1; ++Y)
        for (int X = X0; X < X1; ++X)
            if (I.pixelColor(X, Y) != Fill) {
                Rows.push_back(Y);
                break;
            }
    return Rows;
}

// A picture of W x H pixels for the sample bitmap of the window.
void SetRowIcon(int W, int H) {
    QImage Icon(W, H, QImage::Format_RGB32);
    Icon.fill(QColor(0, 0, 255));
    LayerTest::SetImage(Form1->Image1->Picture->Bitmap, Icon);
}

// The ink of Text drawn on the list's gray in the list's font, its text box
// Y pixels below the top of a row as high as the list's rows: (columns, rows).
std::pair<std::vector<int>, std::vector<int>> ReferenceInk(const QString& Text, int Y) {
    const int Width = LayerTest::View(Form1->ListBox1)->viewport()->width();
    const int Height = Form1->ListBox1->ItemHeight;
    QImage R(Width, Height, QImage::Format_RGB32);
    R.fill(Gray);
    const QFont F = LayerTest::Handle(Form1->ListBox1)->font();
    QPainter P(&R);
    P.setFont(F);
    P.setPen(Qt::black);
    P.drawText(QPoint(22, Y + QFontMetrics(F).ascent()), Text);
    P.end();
    return {InkColumns(R, 0, Width, 0, Height, Gray), InkRows(R, 0, Width, 0, Height, Gray)};
}

}  // namespace

class ListDrawTest : public QObject {
    Q_OBJECT

private slots:
    void rowGeometryAndColours_data() {
        QTest::addColumn<bool>("selected");
        QTest::newRow("plain row") << false;
        QTest::newRow("selected row") << true;
    }
    void rowGeometryAndColours() {
        QFETCH(bool, selected);
        QTemporaryDir Dir;
        Session S;
        S.Start();
        // An icon whose corner differs from the key pixel right of it.
        QImage Icon(16, 16, QImage::Format_RGB32);
        Icon.fill(QColor(0, 0, 255));
        Icon.setPixelColor(1, 15, QColor(0, 255, 0));  // the key
        Icon.setPixelColor(5, 5, QColor(0, 255, 0));   // key colour inside
        Icon.setPixelColor(0, 15, QColor(255, 0, 0));  // the corner keeps its colour
        LayerTest::SetImage(Form1->Image1->Picture->Bitmap, Icon);
        S.Open(MakeArchive(Dir, "Pack.umod", {"HHH", "Hill.txt", "IIII"}));
        if (selected) Form1->ListBox1->ItemIndex = 1;
        QTRY_VERIFY(RowsLaidOut());
        const QImage I = GrabList();
        const QPalette P = LayerTest::View(Form1->ListBox1)->palette();
        const QColor Fill = selected ? P.color(QPalette::Active, QPalette::Highlight) : Gray;
        const QColor TextColour = selected ? P.color(QPalette::Active, QPalette::HighlightedText)
                                           : P.color(QPalette::WindowText);
        const int Top = 20;  // row 1

        // The icon at (2, 2) of the row, its key pixels in the row colour.
        QCOMPARE(I.pixelColor(2 + 3, Top + 2 + 3), QColor(0, 0, 255));
        QCOMPARE(I.pixelColor(2 + 5, Top + 2 + 5), Fill);
        QCOMPARE(I.pixelColor(2 + 1, Top + 2 + 15), Fill);
        QCOMPARE(I.pixelColor(2 + 0, Top + 2 + 15), QColor(255, 0, 0));
        QCOMPARE(I.pixelColor(2 + 15, Top + 2 + 0), QColor(0, 0, 255));
        // The fill around it, the whole row wide.
        QCOMPARE(I.pixelColor(1, Top + 1), Fill);
        QCOMPARE(I.pixelColor(18, Top + 10), Fill);
        QCOMPARE(I.pixelColor(I.width() - 2, Top + 10), Fill);
        QCOMPARE(I.pixelColor(10, Top + 19), Fill);

        // The name: from x = 22, three pixels below the row top at most.
        const std::vector<int> Cols = InkColumns(I, 18, 120, Top + 1, Top + 19, Fill);
        QVERIFY(!Cols.empty());
        QVERIFY2(Cols.front() >= 22 && Cols.front() <= 23,
                 qPrintable(QString::number(Cols.front())));
        const int h = QFontMetrics(LayerTest::Handle(Form1->ListBox1)->font()).height();
        const std::vector<int> Rows = InkRows(I, 22, 120, Top + 1, Top + 19, Fill);
        QVERIFY(!Rows.empty());
        QVERIFY(Rows.front() >= Top + 3);
        QVERIFY(Rows.back() < Top + 3 + h);
        // The stems of "H" and "l" are drawn in the text colour itself.
        bool TextColourFound = false;
        for (int X = 22; X < 70; ++X)
            for (int Y = Top + 3; Y < Top + 3 + h; ++Y)
                TextColourFound |= I.pixelColor(X, Y) == TextColour;
        QVERIFY(TextColourFound);

        // The other rows keep the list colour.
        QCOMPARE(I.pixelColor(18, 10), Gray);
        QCOMPARE(I.pixelColor(18, 50), Gray);
        // Below the last row, only the list's gray.
        QCOMPARE(InkColumns(I, 0, I.width(), 61, I.height(), Gray), std::vector<int>());
    }

    void focusRectangleOnTheFocusedRow() {
        QTemporaryDir Dir;
        Session S;
        S.Start();
        S.Open(MakeArchive(Dir, "Pack.umod", {"One", "Two"}));
        QVERIFY(QTest::qWaitForWindowActive(LayerTest::Handle(Form1)));
        LayerTest::View(Form1->ListBox1)->setFocus();
        Form1->ListBox1->ItemIndex = 1;
        QTRY_VERIFY(LayerTest::View(Form1->ListBox1)->hasFocus());
        QTRY_VERIFY(RowsLaidOut());
        const QImage I = GrabList();
        const QColor Fill = LayerTest::View(Form1->ListBox1)
                                ->palette()
                                .color(QPalette::Active, QPalette::Highlight);
        // Dots of the XOR rectangle along the row's edge, every other pixel.
        const QColor Dot(255 - Fill.red(), 255 - Fill.green(), 255 - Fill.blue());
        QCOMPARE(I.pixelColor(0, 20), Dot);
        QCOMPARE(I.pixelColor(1, 20), Fill);
        QCOMPARE(I.pixelColor(2, 20), Dot);
        QCOMPARE(I.pixelColor(0, 22), Dot);
        QCOMPARE(I.pixelColor(0, 21), Fill);
        // The unfocused row has none.
        QCOMPARE(I.pixelColor(0, 0), Gray);
        QCOMPARE(I.pixelColor(2, 0), Gray);
    }

    // A name wider than the list is cut at its edge: the row shows what the
    // first characters show, and only about as many characters as fit are
    // handed on to be drawn, however long the name.
    void longNameIsCutAtTheEdge_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("300 characters") << 300;
        QTest::newRow("4 million characters") << 4000000;
    }
    void longNameIsCutAtTheEdge() {
        QFETCH(int, length);
        QTemporaryDir Dir;
        Session S;
        S.Start();
        std::string Name;
        for (int i = 0; i < length; ++i) Name += static_cast<char>('A' + i % 26);
        S.Open(MakeArchive(Dir, "Pack.umod", {Name.substr(0, 200), Name}));
        QTRY_VERIFY(RowsLaidOut());
        LayerTest::TakeTextCharactersDrawn();
        const QImage I = GrabList();
        const std::size_t Drawn = LayerTest::TakeTextCharactersDrawn();
        QVERIFY(!LayerTest::View(Form1->ListBox1)->horizontalScrollBar()->isVisible());
        // Text reaches the right edge.
        QVERIFY(!InkColumns(I, I.width() - 12, I.width(), 23, 37, Gray).empty());
        // The long name's row shows exactly what its first 200 characters do.
        QCOMPARE(I.copy(0, 20, I.width(), 20), I.copy(0, 0, I.width(), 20));
        // Both rows together: a few times what the list is wide at most.
        QVERIFY2(Drawn <= static_cast<std::size_t>(4 * I.width() + 400),
                 qPrintable(QString::number(Drawn)));
    }

    // An empty list with the focus shows only the focus rectangle, where
    // its first row would be; without the focus, only the list's gray.
    void emptyListShowsTheFocusRectangle() {
        QTemporaryDir Dir;
        Session S;
        S.Start();
        S.Open(MakeArchive(Dir, "Empty.umod", {}));
        QVERIFY(QTest::qWaitForWindowActive(LayerTest::Handle(Form1)));
        QListWidget* View = LayerTest::View(Form1->ListBox1);
        QImage I = GrabList();
        QCOMPARE(InkColumns(I, 0, I.width(), 0, I.height(), Gray), std::vector<int>());
        View->setFocus();
        QTRY_VERIFY(View->hasFocus());
        I = GrabList();
        const QColor Dot(127, 127, 127);  // gray under the white XOR dot
        QCOMPARE(I.pixelColor(0, 0), Dot);
        QCOMPARE(I.pixelColor(1, 0), Gray);
        QCOMPARE(I.pixelColor(2, 0), Dot);
        QCOMPARE(I.pixelColor(0, 2), Dot);
        QCOMPARE(I.pixelColor(0, 1), Gray);
        // Its bottom edge is the first row's: nothing from row 20 down.
        QVERIFY(!InkRows(I, 0, I.width(), 19, 20, Gray).empty());
        QCOMPARE(InkRows(I, 0, I.width(), 20, I.height(), Gray), std::vector<int>());
        QCOMPARE(InkColumns(I, 1, I.width() - 1, 1, 19, Gray), std::vector<int>());
    }

    void sampleIconTakesTheRowColour() {
        QTemporaryDir Dir;
        Session S;
        S.Start();
        S.Open(MakeArchive(Dir, "Pack.umod", {"Readme.txt"}));
        QTRY_VERIFY(RowsLaidOut());
        const QImage I = GrabList();
        const QImage& Icon = LayerTest::Image(Form1->Image1->Picture->Bitmap);
        QCOMPARE(Icon.size(), QSize(16, 16));
        const QColor Key = Icon.pixelColor(1, 15);
        for (int Y = 0; Y < 16; ++Y)
            for (int X = 0; X < 16; ++X) {
                const QColor Want = Icon.pixelColor(X, Y) == Key ? Gray : Icon.pixelColor(X, Y);
                QCOMPARE(I.pixelColor(2 + X, 2 + Y), Want);
            }
    }

    // A row without a bitmap gets no icon and its text at x = 22, the text box
    // centred in the height of the bitmap drawn last in the window and 4
    // pixels, or in the row while the window has drawn none. A closed window's
    // bitmap is forgotten with it.
    void rowWithoutBitmap_data() {
        QTest::addColumn<int>("before");  // bitmap height drawn in a closed window, or 0
        QTest::addColumn<int>("above");   // bitmap height of the row above, or 0
        QTest::addColumn<int>("boxBottom");
        QTest::newRow("no bitmap drawn yet") << 0 << 0 << 20;
        QTest::newRow("bitmap row above") << 0 << 12 << 12 + 4;
        QTest::newRow("bitmap drawn by a closed window") << 12 << 0 << 20;
    }
    void rowWithoutBitmap() {
        QFETCH(int, before);
        QFETCH(int, above);
        QFETCH(int, boxBottom);
        if (before) {
            Session Closed;
            Closed.Start();
            SetRowIcon(16, before);
            Form1->ListBox1->Items->AddObject("Icon", Form1->Image1->Picture->Bitmap);
            QTRY_VERIFY(RowsLaidOut());
            GrabList();
        }
        Session S;
        S.Start();
        // Of a height of its own, so that a bitmap remembered past its window
        // shows even where this one took its memory.
        SetRowIcon(16, 20);
        if (above) {
            SetRowIcon(16, above);
            Form1->ListBox1->Items->AddObject("Icon", Form1->Image1->Picture->Bitmap);
        }
        Form1->ListBox1->Items->Add("HHH");
        QTRY_VERIFY(RowsLaidOut());
        const QImage I = GrabList();
        const int Top = above ? 20 : 0;
        const int h = QFontMetrics(LayerTest::Handle(Form1->ListBox1)->font()).height();
        const auto [Cols, Rows] = ReferenceInk("HHH", (boxBottom - h) / 2);
        QVERIFY(!Cols.empty());
        QCOMPARE(InkColumns(I, 0, I.width(), Top, Top + 20, Gray), Cols);
        std::vector<int> Seen = InkRows(I, 0, I.width(), Top, Top + 20, Gray);
        for (int& Y : Seen) Y -= Top;
        QCOMPARE(Seen, Rows);
        QVERIFY(S.Boxes.empty());
    }

    // A row whose object is no bitmap fails as a cast of the component
    // library. Raised while the list paints, the failure is shown in the
    // default error box once the painting is over, once for every time it was
    // raised; the rows after it are drawn all the same.
    void wrongRowObjectShowsTheCastBoxAfterPainting() {
        QTemporaryDir Dir;
        Session S;
        S.Start();
        S.Open(MakeArchive(Dir, "Pack.umod", {"One", "Two"}));
        QVERIFY(QTest::qWaitForWindowExposed(LayerTest::Handle(Form1)));
        QTRY_VERIFY(RowsLaidOut());
        QVERIFY(S.Boxes.empty());
        const TDrawItemEvent Draw = Form1->ListBox1->OnDrawItem;
        int Raised = 0;
        Form1->ListBox1->OnDrawItem = [&](TWinControl* C, int Index, TRect R, TOwnerDrawState St) {
            try {
                Draw(C, Index, R, St);
            } catch (...) {
                ++Raised;
                throw;
            }
        };
        // Runs before the session ends, failed or not: no failure is left to
        // be shown after the session has stopped catching boxes.
        const auto Restore = qScopeGuard([&] {
            Form1->ListBox1->Items->Clear();
            Form1->ListBox1->OnDrawItem = Draw;
            QCoreApplication::processEvents();
        });
        Form1->ListBox1->Items->AddObject("Odd", Form1->Image1);
        Form1->ListBox1->Items->Add("HHH");
        // Laid out and drawn now, with no events handled in between.
        QVERIFY(RowsLaidOut());
        const QImage I = GrabList();
        QCOMPARE(Raised, 1);
        QVERIFY(S.Boxes.empty());                                // not while the list paints
        QVERIFY(!InkColumns(I, 22, 120, 60, 80, Gray).empty());  // the row after it

        QTRY_COMPARE(S.Boxes.size(), size_t(Raised));
        for (const TMessageBoxShown& B : S.Boxes) {
            QCOMPARE(B.Text, String("Ung\xFCltige Typumwandlung."));
            QCOMPARE(B.Caption, String("Scrynex"));
            QCOMPARE(B.Kind, mtError);
        }
    }
};

BROWSER_TEST_MAIN(ListDrawTest)
#include "listdraw_test.moc"
