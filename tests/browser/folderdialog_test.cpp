// The folder chooser, answered through the folder browser's test hook.

#include <QDir>
#include <QGuiApplication>

#include <functional>
#include <string>

#include "BrowserTest.h"
#include "FolderDialog.h"
#include "ShellApi.h"
#include "ShellTest.h"
#include "SysUtils.h"

using browsertest::Session;

namespace {

const String Title = "W\xE4hlen Sie einen Ordner aus ...";

// Runs Execute with Answer standing in for the person at the browser.
bool ExecuteWith(TFolderDialog& Dialog, std::function<void(HWND)> Answer) {
    ShellTest::SetBrowserHook(std::move(Answer));
    const bool Result = Dialog.Execute();
    ShellTest::SetBrowserHook({});
    return Result;
}

std::function<void(HWND)> Choose(const std::string& Path) {
    return [Path](HWND Browser) {
        QVERIFY(ShellTest::SelectPath(Browser, Path));
        ShellTest::PressOk(Browser);
    };
}

void Cancel(HWND Browser) { ShellTest::PressCancel(Browser); }

}  // namespace

class FolderDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(Scratch.isValid());
        Folder = QDir(Scratch.path()).filePath(QStringLiteral("Ziel")).toStdString();
        QVERIFY(QDir().mkpath(QString::fromStdString(Folder)));
    }

    void cleanup() {
        ShellTest::SetBrowserHook({});
        ShellTest::SetScreenSize(0, 0);
        ShellTest::SetBrowserSize(0, 0);
        ShellTest::SetSpecialFoldersMissing(false);
        // Every item identifier list the shell handed out went back to it.
        QCOMPARE(ShellTest::LiveItemLists(), 0);
    }

    // The folder button puts a confirmed folder into the destination field;
    // cancelling leaves the field alone.
    void folderButton() {
        Session S;
        S.Start();
        Form1->Edit1->Text = "D:\\Mods";

        ShellTest::SetBrowserHook(Choose(Folder));
        Form1->SpeedButton1Click(Form1->SpeedButton1);
        QCOMPARE(Form1->Edit1->Text(), Utf8ToAnsi(Folder));

        ShellTest::SetBrowserHook(Cancel);
        Form1->SpeedButton1Click(Form1->SpeedButton1);
        QCOMPARE(Form1->Edit1->Text(), Utf8ToAnsi(Folder));
        QVERIFY(Form1->FolderDialog1->Directory.empty());
    }

    // The browser speaks German whatever the window speaks, and leaves the
    // main window usable: no owner, no modality.
    void germanInEnglishMode() {
        Session S;
        S.Start();
        Form1->English1Click(Form1->English1);
        bool Ran = false;
        ShellTest::SetBrowserHook([&](HWND Browser) {
            Ran = true;
            QCOMPARE(ShellTest::TitleText(Browser), Title);
            QCOMPARE(ShellTest::StatusText(Browser), String("Kein Pfad!"));
            QVERIFY(ShellTest::SelectPath(Browser, Folder));
            QCOMPARE(ShellTest::StatusText(Browser), "Pfad: " + Utf8ToAnsi(Folder));
            QCOMPARE(QGuiApplication::modalWindow(), nullptr);
            QCOMPARE(QApplication::activeModalWidget(), nullptr);
            for (QWidget* W : QApplication::topLevelWidgets())
                QVERIFY(!W->isVisible() || W->isEnabled());
            ShellTest::PressCancel(Browser);
        });
        Form1->SpeedButton1Click(Form1->SpeedButton1);
        QVERIFY(Ran);
    }

    void confirmThenCancel() {
        TFolderDialog Dialog(nullptr);
        QVERIFY(Dialog.Directory.empty());

        QVERIFY(ExecuteWith(Dialog, Choose(Folder)));
        QCOMPARE(Dialog.Directory, Utf8ToAnsi(Folder));

        QVERIFY(!ExecuteWith(Dialog, Cancel));
        QVERIFY(Dialog.Directory.empty());

        // Closing the browser without a button counts as cancelling.
        QVERIFY(ExecuteWith(Dialog, Choose(Folder)));
        QVERIFY(!ExecuteWith(Dialog, [](HWND) {}));
        QVERIFY(Dialog.Directory.empty());
    }

    // The path comes back in the program's 8-bit code page.
    void confirmFolderWithUmlaut() {
        const std::string Umlaut = Folder +
                                   "/Gr\xC3\xBC\xC3\x9F"
                                   "e";  // "Grüße" in UTF-8
        QVERIFY(QDir().mkpath(QString::fromStdString(Umlaut)));
        TFolderDialog Dialog(nullptr);
        QVERIFY(ExecuteWith(Dialog, Choose(Umlaut)));
        QCOMPARE(Dialog.Directory, Utf8ToAnsi(Folder) +
                                       "/Gr\xFC\xDF"
                                       "e");
    }

    void statusLineFollowsSelection() {
        TFolderDialog Dialog(nullptr);
        bool Ran = false;
        ExecuteWith(Dialog, [&](HWND Browser) {
            Ran = true;
            QCOMPARE(ShellTest::TitleText(Browser), Title);
            // The browser opens on the drives folder, which has no path.
            QCOMPARE(ShellTest::StatusText(Browser), String("Kein Pfad!"));
            QVERIFY(!ShellTest::OkEnabled(Browser));
            ShellTest::PressOk(Browser);
            QVERIFY(ShellTest::IsOpen(Browser));

            QVERIFY(ShellTest::SelectPath(Browser, Folder));
            QCOMPARE(ShellTest::StatusText(Browser), "Pfad: " + Utf8ToAnsi(Folder));
            QVERIFY(ShellTest::OkEnabled(Browser));

            QVERIFY(ShellTest::SelectPath(Browser, "/"));
            QCOMPARE(ShellTest::StatusText(Browser), String("Pfad: /"));

            QVERIFY(ShellTest::SelectPath(Browser, ""));
            QCOMPARE(ShellTest::StatusText(Browser), String("Kein Pfad!"));
            QVERIFY(!ShellTest::OkEnabled(Browser));
            ShellTest::PressCancel(Browser);
        });
        QVERIFY(Ran);
    }

    // A folder whose path does not fit the shell's path length has no path
    // for the program: it cannot be confirmed.
    void folderWithTooLongPath() {
        std::string Deep = Folder;
        while (Deep.size() < 300) Deep += "/abcdefghijklmnopqrstuvwxyz";
        QVERIFY(QDir().mkpath(QString::fromStdString(Deep)));
        TFolderDialog Dialog(nullptr);
        QVERIFY(!ExecuteWith(Dialog, [&](HWND Browser) {
            QVERIFY(ShellTest::SelectPath(Browser, Deep));
            QCOMPARE(ShellTest::StatusText(Browser), String("Kein Pfad!"));
            QVERIFY(!ShellTest::OkEnabled(Browser));
            ShellTest::PressOk(Browser);
            QVERIFY(ShellTest::IsOpen(Browser));
        }));
        QVERIFY(Dialog.Directory.empty());
    }

    // Without the drives folder the browser starts at the desktop, whose
    // folders can still be reached and confirmed.
    void drivesFolderMissing() {
        ShellTest::SetSpecialFoldersMissing(true);
        TFolderDialog Dialog(nullptr);
        const bool Confirmed = ExecuteWith(Dialog, [&](HWND Browser) {
            QCOMPARE(ShellTest::SelectedText(Browser), std::string("Desktop"));
            QVERIFY(ShellTest::SelectPath(Browser, Folder));
            ShellTest::PressOk(Browser);
        });
        ShellTest::SetSpecialFoldersMissing(false);
        QVERIFY(Confirmed);
        QCOMPARE(Dialog.Directory, Utf8ToAnsi(Folder));
    }

    void centring_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("fits") << QSize(1024, 768) << QSize(640, 480) << QPoint(192, 96);
        QTest::newRow("same size") << QSize(800, 600) << QSize(800, 600) << QPoint(0, 0);
        // Negative free space truncates toward zero: -5 / 2 = -2, -2 / 3 = 0.
        QTest::newRow("slightly larger") << QSize(1024, 768) << QSize(1029, 770) << QPoint(-2, 0);
        QTest::newRow("taller") << QSize(1024, 768) << QSize(1024, 772) << QPoint(0, -1);
    }

    void centring() {
        QFETCH(QSize, screen);
        QFETCH(QSize, window);
        QFETCH(QPoint, position);
        ShellTest::SetScreenSize(screen.width(), screen.height());
        ShellTest::SetBrowserSize(window.width(), window.height());
        TFolderDialog Dialog(nullptr);
        RECT R{};
        ExecuteWith(Dialog, [&](HWND Browser) { GetWindowRect(Browser, &R); });
        QCOMPARE(QPoint(R.left, R.top), position);
        QCOMPARE(QSize(R.right - R.left, R.bottom - R.top), window);
    }

    // The drives folder stays with Execute while the browser is open.
    void drivesFolderHeldWhileOpen() {
        TFolderDialog Dialog(nullptr);
        int Live = -1;
        ExecuteWith(Dialog, [&](HWND) { Live = ShellTest::LiveItemLists(); });
        QCOMPARE(Live, 1);
    }

private:
    QTemporaryDir Scratch;
    std::string Folder;
};

BROWSER_TEST_MAIN(FolderDialogTest)
#include "folderdialog_test.moc"
