// The real program in a real X window (run under Xvfb): opens the sample
// archive through the open dialog by setting its file name field to the
// path and pressing Return, selects a row, and
// checks a screenshot of the screen.
//
// Usage: scrynex_xvfb_test <sample.umod> [screenshot.png]

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <functional>

#include "CommandLineTest.h"
#include "Forms.h"
#include "LayerTest.h"
#include "Unit1.h"

int ScrynexMain();  // the program block, built here under this name

namespace {

int Failures = 0;

void Check(bool Ok, const char* What) {
    if (!Ok) {
        ++Failures;
        std::fprintf(stderr, "FAIL: %s\n", What);
    }
}

// Runs Step every 50 ms until it answers true; gives up after 15 s.
void When(const char* What, std::function<bool()> Step, int Tries = 300) {
    QTimer::singleShot(50, [=] {
        if (Step()) return;
        if (Tries == 0) {
            Check(false, What);
            if (Form1) Form1->Close();
            return;
        }
        When(What, Step, Tries - 1);
    });
}

void Finish(const QString& ScreenshotPath) {
    QListWidget* View = LayerTest::View(Form1->ListBox1);
    const QImage Shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
    if (!ScreenshotPath.isEmpty()) Shot.save(ScreenshotPath);
    const QPoint O = View->viewport()->mapToGlobal(QPoint(0, 0));
    const QColor Gray(128, 128, 128);
    const QColor Highlight = View->palette().color(QPalette::Active, QPalette::Highlight);
    const QImage& Icon = LayerTest::Image(Form1->Image1->Picture->Bitmap);
    const QColor Key = Icon.pixelColor(1, 15);
    // Row 0: the icon at (2, 2) with its key pixels gray; row 1 selected.
    bool IconOk = true, SelectedOk = true;
    for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 16; ++X) {
            const QColor Own = Icon.pixelColor(X, Y);
            IconOk &= Shot.pixelColor(O + QPoint(2 + X, 2 + Y)) == (Own == Key ? Gray : Own);
            SelectedOk &=
                Shot.pixelColor(O + QPoint(2 + X, 22 + Y)) == (Own == Key ? Highlight : Own);
        }
    Check(IconOk, "row 0 shows the icon with its key colour in gray");
    Check(SelectedOk, "the selected row shows the icon on the highlight colour");
    Check(Shot.pixelColor(O + QPoint(300, 30)) == Highlight,
          "the selected row is filled with the highlight colour");
    Check(Shot.pixelColor(O + QPoint(300, 10)) == Gray, "the other rows are gray");
    Check(Shot.pixelColor(O + QPoint(300, 200)) == Gray, "below the rows the list is gray");
    // The name starts at x = 22.
    int FirstInk = -1;
    for (int X = 18; X < 40 && FirstInk < 0; ++X)
        for (int Y = 1; Y < 19; ++Y)
            if (Shot.pixelColor(O + QPoint(X, Y)) != Gray) {
                FirstInk = X;
                break;
            }
    Check(FirstInk >= 22 && FirstInk <= 23, "the name starts at x = 22");
    Check(LayerTest::Handle(Form1)->windowTitle() == QString("Scrynex - [sample.umod]"),
          "caption names the archive");
    Form1->Close();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: scrynex_xvfb_test <sample.umod> [screenshot.png]\n");
        return 2;
    }
    const QString Sample = QString::fromLocal8Bit(argv[1]);
    const QString Screenshot = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // A program folder of its own, for a settings file of its own.
    QTemporaryDir ProgramFolder;
    if (!ProgramFolder.isValid()) return 2;
    CommandLineTest::SetCommandLine({ProgramFolder.filePath("scrynex").toStdString()});
    Application->Initialize();

    When("the main window shows", [Sample, Screenshot] {
        if (!Form1 || !LayerTest::Handle(Form1)->windowHandle() ||
            !LayerTest::Handle(Form1)->windowHandle()->isExposed())
            return false;
        // The dialog runs its own loop inside the click: it is answered from
        // there, with the path in its file name field and Return.
        When("the open dialog shows", [Sample, Screenshot] {
            auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!Dialog || !Dialog->isVisible()) return false;
            auto* Name = Dialog->findChild<QLineEdit*>("fileNameEdit");
            if (!Name) return false;
            Name->setFocus();
            // The whole path at once: typing it key by key races the
            // dialog's completion of what it remembers from earlier runs.
            Name->setText(Sample);
            QTest::keyClick(Name, Qt::Key_Return);
            When("the archive is listed", [Screenshot] {
                if (Form1->ListBox1->Items->Count() != 6) return false;
                QTest::mouseClick(LayerTest::View(Form1->ListBox1)->viewport(), Qt::LeftButton, {},
                                  QPoint(60, 30));
                Check(Form1->Extract1->Enabled, "selecting a row enables Extract selection");
                QTimer::singleShot(500, [Screenshot] { Finish(Screenshot); });
                return true;
            });
            return true;
        });
        QTest::mouseClick(LayerTest::Handle(Form1->ToolButton4), Qt::LeftButton);
        return true;
    });

    ScrynexMain();
    if (Failures == 0) std::printf("scrynex_xvfb_test: passed\n");
    return Failures == 0 ? 0 : 1;
}
