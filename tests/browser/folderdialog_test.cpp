// The folder chooser, answered through the folder browser's test hook.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <string>

#include "FolderDialog.h"
#include "ShellApi.h"
#include "ShellTest.h"
#include "SysUtils.h"

namespace {

const String Title = "W\xE4hlen Sie einen Ordner aus ...";

// Runs Execute with Answer standing in for the person at the browser.
bool ExecuteWith(TFolderDialog& Dialog, std::function<void(HWND)> Answer)
{
    ShellTest::SetBrowserHook(std::move(Answer));
    const bool Result = Dialog.Execute();
    ShellTest::SetBrowserHook({});
    return Result;
}

std::function<void(HWND)> Choose(const std::string& Path)
{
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
    void init()
    {
        QVERIFY(Scratch.isValid());
        Folder = QDir(Scratch.path()).filePath(QStringLiteral("Ziel")).toStdString();
        QVERIFY(QDir().mkpath(QString::fromStdString(Folder)));
    }

    void cleanup()
    {
        ShellTest::SetBrowserHook({});
        ShellTest::SetScreenSize(0, 0);
        ShellTest::SetBrowserSize(0, 0);
        // Every item identifier list the shell handed out went back to it.
        QCOMPARE(ShellTest::LiveItemLists(), 0);
    }

    void confirmThenCancel()
    {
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
    void confirmFolderWithUmlaut()
    {
        const std::string Umlaut = Folder + "/Gr\xC3\xBC\xC3\x9F" "e";  // "Grüße" in UTF-8
        QVERIFY(QDir().mkpath(QString::fromStdString(Umlaut)));
        TFolderDialog Dialog(nullptr);
        QVERIFY(ExecuteWith(Dialog, Choose(Umlaut)));
        QCOMPARE(Dialog.Directory, Utf8ToAnsi(Folder) + "/Gr\xFC\xDF" "e");
    }

    void statusLineFollowsSelection()
    {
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
    void folderWithTooLongPath()
    {
        std::string Deep = Folder;
        while (Deep.size() < 300)
            Deep += "/abcdefghijklmnopqrstuvwxyz";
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

    void centring_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("fits") << QSize(1024, 768) << QSize(640, 480) << QPoint(192, 96);
        QTest::newRow("same size") << QSize(800, 600) << QSize(800, 600) << QPoint(0, 0);
        // Negative free space truncates toward zero: -5 / 2 = -2, -2 / 3 = 0.
        QTest::newRow("slightly larger") << QSize(1024, 768) << QSize(1029, 770) << QPoint(-2, 0);
        QTest::newRow("taller") << QSize(1024, 768) << QSize(1024, 772) << QPoint(0, -1);
    }

    void centring()
    {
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

    // The browser has no owner and blocks no other window; the drives folder
    // stays with Execute while the browser is open.
    void browserIsNotApplicationModal()
    {
        TFolderDialog Dialog(nullptr);
        ExecuteWith(Dialog, [&](HWND) {
            QCOMPARE(QGuiApplication::modalWindow(), nullptr);
            QCOMPARE(QApplication::activeModalWidget(), nullptr);
            QCOMPARE(ShellTest::LiveItemLists(), 1);
        });
    }

private:
    QTemporaryDir Scratch;
    std::string Folder;
};

QTEST_MAIN(FolderDialogTest)
#include "folderdialog_test.moc"
