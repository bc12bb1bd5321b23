// The About box: placement, the name's colour, its texts and closing.

#include <unistd.h>

#include <cstdio>

#include <QDesktopServices>
#include <QTemporaryFile>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include "BrowserTest.h"

using namespace browsertest;

// Receives what the desktop would be asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Each URL handed to the open slot, in the order received; the test compares the whole list,
    // so a second call would show up as an extra entry.
    QList<QUrl> Urls;
public slots:
    // Must stay a slot named open: QDesktopServices::setUrlHandler is given this object and the
    // method name "open", and passes it each URL of the registered scheme.
    void open(const QUrl& Url) { Urls << Url; }
};

namespace {

// Shows the box modally, runs Inside while it is up, then presses OK.
TModalResult ShowAndPressOk(const std::function<void()>& Inside) {
    // ShowModal blocks until the box closes, so a zero timer is how Inside gets to run once the
    // modal loop is up; the click on SpeedButton1 then ends that loop. The tests expect this OK
    // button to return mrCancel.
    QTimer::singleShot(0, [Inside] {
        Inside();
        QTest::mouseClick(LayerTest::Handle(Form2->SpeedButton1), Qt::LeftButton);
    });
    return Form2->ShowModal();
}

// Label5 is the name on the box; the tests read its font colour.
TColor NameColour() { return Form2->Label5->Font->Color; }

// Positions are in the box's own coordinates, given to its native window so that enter and leave
// events reach the labels.
void MoveTo(QPoint P) { QTest::mouseMove(LayerTest::Handle(Form2)->windowHandle(), P); }

}  // namespace

class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void firstShowingCentredOverTheMainWindow_data() {
        QTest::addColumn<QPoint>("main");
        QTest::addColumn<QPoint>("expected");  // with the main window's outer size
        // (-1, -1) marks a row whose expected place is computed from where the main window
        // actually ended up.
        QTest::newRow("on the screen") << QPoint(100, 50) << QPoint(-1, -1);
        // Off the screen's top left, the test expects the box pinned at (0, 0) rather than
        // centred.
        QTest::newRow("left of and above the screen") << QPoint(-600, -400) << QPoint(0, 0);
    }
    void firstShowingCentredOverTheMainWindow() {
        QFETCH(QPoint, main);
        QFETCH(QPoint, expected);
        Session S;
        S.Start();
        Form1->Left = main.x();
        Form1->Top = main.y();
        // The window system may still move the window it was given.
        QVERIFY(QTest::qWaitForWindowExposed(LayerTest::Handle(Form1)));
        // Centres the 241 by 173 box on the main window's outer frame, e.g. a main window at (100,
        // 50) sized 641 by 373 gives (300, 150).
        if (expected.x() < 0)
            expected = QPoint(Form1->Left + (Form1->Width - 241) / 2,
                              Form1->Top + (Form1->Height - 173) / 2);
        QPoint Seen;
        QCOMPARE(ShowAndPressOk([&] { Seen = QPoint(Form2->Left, Form2->Top); }), mrCancel);
        QCOMPARE(Seen, expected);
    }

    void laterShowingKeepsThePlace() {
        Session S;
        S.Start();
        // Moves the box as a drag would, between the first and second showing.
        ShowAndPressOk([] { LayerTest::Handle(Form2)->move(17, 33); });
        // Had the box recentred on each showing, this move would put it elsewhere than (17, 33).
        Form1->Left = 300;  // the main window moved meanwhile
        QPoint Seen;
        ShowAndPressOk([&] { Seen = QPoint(Form2->Left, Form2->Top); });
        QCOMPARE(Seen, QPoint(17, 33));
    }

    void boxIsFixedWithoutCaptionButtons() {
        Session S;
        S.Start();
        ShowAndPressOk([] {
            QWidget* W = LayerTest::Handle(Form2);
            QCOMPARE(W->size(), QSize(241, 173));
            QCOMPARE(W->minimumSize(), W->maximumSize());
            const Qt::WindowFlags F = W->windowFlags();
            QVERIFY(!(F & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint)));
            QCOMPARE(W->windowTitle(), QString("About"));
            // Modal: the main window takes no input meanwhile.
            QCOMPARE(QApplication::activeModalWidget(), W);
            QCOMPARE(
                static_cast<QToolButton*>(LayerTest::Handle(Form2->SpeedButton1))->focusPolicy(),
                Qt::NoFocus);
        });
        // Pressing OK must leave the box hidden.
        QVERIFY(!Form2->Showing());
    }

    void nameColourFollowsTheMouse() {
        Session S;
        S.Start();
        ShowAndPressOk([] {
            QVERIFY(QTest::qWaitForWindowExposed(LayerTest::Handle(Form2)));
            QCOMPARE(NameColour(), clNavy);
            // (110, 78) lies over the name; entering it turns the name red.
            MoveTo(QPoint(110, 78));  // the name
            QCOMPARE(NameColour(), clRed);
            // Other labels, the lines and the button change nothing.
            for (QPoint P : {QPoint(12, 78), QPoint(20, 14), QPoint(12, 110), QPoint(20, 124),
                             QPoint(40, 96), QPoint(40, 136), QPoint(100, 150)}) {
                MoveTo(P);
                QCOMPARE(NameColour(), clRed);
            }
            // Only the bare face of the box returns the name to navy; as the loop above shows,
            // leaving the name for other controls keeps it red.
            MoveTo(QPoint(230, 60));  // the bare box
            QCOMPARE(NameColour(), clNavy);
            MoveTo(QPoint(110, 78));
            QCOMPARE(NameColour(), clRed);
        });
        // The colour stays as it was left for the next showing.
        QCOMPARE(NameColour(), clRed);
    }

    void textsStayEnglish_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << "German";
        QTest::newRow("English") << "English";
    }
    void textsStayEnglish() {
        QFETCH(QString, language);
        Session S;
        // Written after the Session constructor has removed any old settings file and before Start
        // creates the forms.
        Session::WriteIni("[Main]\r\nLang=" + language.toLatin1() + "\r\n");
        S.Start();
        // Both language commands are clicked in turn, so the box is checked after a switch to each
        // language.
        Form1->English1->Click();
        Form1->Deutsch1->Click();
        QCOMPARE(Form2->Caption(), String("About"));
        QCOMPARE(Form2->Label1->Caption(), String("Scrynex"));
        QCOMPARE(Form2->Label2->Caption(), String("Version:"));
        QCOMPARE(Form2->Label3->Caption(), String("Beta 1"));
        QCOMPARE(Form2->Label6->Caption(), String("Special thx to:"));
        QCOMPARE(Form2->SpeedButton1->Caption(), String("OK"));
    }

    void aboutCommandShowsTheBoxModally() {
        Session S;
        S.Start();
        bool Shown = false;
        // Runs inside the modal loop that the About command starts, so Shown records the box's
        // state while it is up.
        QTimer::singleShot(0, [&] {
            Shown =
                Form2->Showing() && QApplication::activeModalWidget() == LayerTest::Handle(Form2);
            QTest::mouseClick(LayerTest::Handle(Form2->SpeedButton1), Qt::LeftButton);
        });
        Form1->ber1->Click();
        QVERIFY(Shown);
        QVERIFY(!Form2->Showing());
        QVERIFY(Form1->Showing());
    }

    void nameClickOpensTheMailAddress() {
        Session S;
        S.Start();
        UrlCatcher Catcher;
        // Sends mailto URLs to Catcher instead of the desktop; unset again before the comparison
        // so later tests are not caught too.
        QDesktopServices::setUrlHandler("mailto", &Catcher, "open");
        ShowAndPressOk([] {
            // (5, 5) lies within the name label, so the click hits it.
            QTest::mouseClick(LayerTest::Handle(Form2->Label5), Qt::LeftButton, {}, QPoint(5, 5));
        });
        QDesktopServices::unsetUrlHandler("mailto");
        QCOMPARE(Catcher.Urls, QList<QUrl>{QUrl("mailto:scrynex@example.org")});
    }

    // The name follows the notice at the distance of a blank, on the box as
    // drawn: the notice's last ink and the name's first ink are close.
    void nameStandsRightAfterTheNotice() {
        Session S;
        S.Start();
        QImage Box;
        ShowAndPressOk([&] { Box = LayerTest::Handle(Form2)->grab().toImage(); });
        // Background colour taken at (4, 80), left of any text in the band of rows scanned below.
        const QColor Face = Box.pixelColor(4, 80);
        int NoticeFirst = -1, NoticeLast = -1, NameFirst = -1;
        // Scans columns left to right, stopping at the first inked row of each column in rows 72
        // to 85; inked columns left of x 100 belong to the notice, the first from 100 on to the
        // name.
        for (int X = 0; X < Box.width(); ++X)
            for (int Y = 72; Y < 86; ++Y)
                if (Box.pixelColor(X, Y) != Face) {
                    if (X < 100) {
                        if (NoticeFirst < 0) NoticeFirst = X;
                        NoticeLast = X;
                    } else if (NameFirst < 0) {
                        NameFirst = X;
                    }
                    break;
                }
        QVERIFY(NoticeFirst >= 8 && NoticeFirst <= 10);
        QVERIFY2(NameFirst >= 100 && NameFirst <= 102, qPrintable(QString::number(NameFirst)));
        // Counts blank columns between the two texts, e.g. NoticeLast 96 and NameFirst 101 give a
        // gap of 4.
        const int Gap = NameFirst - NoticeLast - 1;
        QVERIFY2(Gap >= 2 && Gap <= 6, qPrintable(QString("gap of %1 px").arg(Gap)));
    }

    // With no program for mail addresses the click reports nothing, not even
    // on standard error.
    void nameClickWithoutMailProgramIsQuiet() {
        Session S;
        S.Start();
        // Static because the handler must be a lambda without captures to convert to
        // QtMessageHandler.
        static QStringList Messages;
        Messages.clear();
        const QtMessageHandler Previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& Text) { Messages << Text; });
        ShowAndPressOk([] {
            QTest::mouseClick(LayerTest::Handle(Form2->Label5), Qt::LeftButton, {}, QPoint(5, 5));
            // The failed open must not close the box.
            QVERIFY(Form2->Showing());
        });
        qInstallMessageHandler(Previous);
        QVERIFY2(Messages.isEmpty(), qPrintable(Messages.join('\n')));
        QVERIFY(S.Boxes.empty());
    }

    // The helper the desktop starts for the address writes nothing where the
    // program writes: its standard output and error go nowhere.
    // Qt's offscreen platform starts no helper; the entry
    // about_test_mail_helper_on_x runs this on an X server.
    void nameClickKeepsTheHelpersOutputOffTheTerminal() {
        if (QGuiApplication::platformName() == "offscreen")
            QSKIP("the offscreen platform starts no helper for an address");
        QTemporaryDir Bin;
        const QString Ran = Bin.filePath("ran");
        {
            QFile Helper(Bin.filePath("xdg-open"));
            QVERIFY(Helper.open(QIODevice::WriteOnly));
            Helper.write(
                "#!/bin/sh\necho 'helper output'\necho 'helper complaint' >&2\n"
                "touch \"$(dirname \"$0\")/ran\"\n");
            Helper.close();
            QVERIFY(Helper.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        }
        // Bin goes first on PATH so its xdg-open is the one found.
        qputenv("PATH", Bin.path().toUtf8() + ":" + qgetenv("PATH"));
        // Clears the variables a desktop is recognised by, so that the generic opener on PATH is
        // used.
        for (const char* Desktop : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                    "GNOME_DESKTOP_SESSION_ID"})
            qunsetenv(Desktop);
        Session S;
        S.Start();
        // What reaches standard output and error meanwhile lands in Caught.
        QTemporaryFile Caught;
        QVERIFY(Caught.open());
        // Flushed before redirecting so earlier buffered output reaches the terminal, not Caught.
        std::fflush(stdout);
        std::fflush(stderr);
        // Originals are saved so they can be restored after the click.
        const int SavedOut = ::dup(1), SavedErr = ::dup(2);
        ::dup2(Caught.handle(), 1);
        ::dup2(Caught.handle(), 2);
        ShowAndPressOk([] {
            QTest::mouseClick(LayerTest::Handle(Form2->Label5), Qt::LeftButton, {}, QPoint(5, 5));
        });
        // The helper runs as a separate process, so the test waits up to 20 seconds for its marker
        // file.
        const bool HelperRan = QTest::qWaitFor([&] { return QFile::exists(Ran); }, 20000);
        // Flushes anything the program buffered meanwhile into Caught before the real streams
        // return.
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(SavedOut, 1);
        ::dup2(SavedErr, 2);
        ::close(SavedOut);
        ::close(SavedErr);
        // Checked only after the streams are restored, so a failure message reaches the terminal.
        QVERIFY(HelperRan);
        const QByteArray Written = Contents(Caught.fileName());
        QVERIFY2(!Written.contains("helper"), Written.constData());
        QVERIFY(S.Boxes.empty());
    }
};

// Builds main around AboutTest, on a fresh program folder.
BROWSER_TEST_MAIN(AboutTest)
#include "about_test.moc"
