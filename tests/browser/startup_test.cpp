// Archives that reach the window without the open dialog: named on the
// command line or dropped on the window; and the command line's options,
// answered by the real program.

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

#include "BrowserTest.h"

using namespace browsertest;

namespace {

// Gives the program the arguments Args from now on, in its own folder; the
// destructor gives it none again.
class Arguments {
public:
    explicit Arguments(const std::vector<std::string>& Args)
        : FProgram(ToSystemPath(ProgramFileName())) {
        std::vector<std::string> Line{FProgram};
        Line.insert(Line.end(), Args.begin(), Args.end());
        CommandLineTest::SetCommandLine(Line);
    }
    ~Arguments() { CommandLineTest::SetCommandLine({FProgram}); }
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;

private:
    std::string FProgram;
};

std::vector<String> Rows() {
    std::vector<String> R;
    for (int i = 0; i < Form1->ListBox1->Items->Count(); ++i)
        R.push_back(Form1->ListBox1->Items->Strings(i));
    return R;
}

// Drags Urls onto the main window and drops them; answers whether the
// window took the drag.
bool Drop(const QList<QUrl>& Urls) {
    QMimeData Data;
    Data.setUrls(Urls);
    QWidget* Window = LayerTest::Handle(Form1);
    const QPoint At(300, 200);
    QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window, &Enter);
    QDropEvent DropEvent(QPointF(At), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window, &DropEvent);
    return Enter.isAccepted();
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // The first argument opens as Open opens a confirmed file: the dialog
    // remembers it, the caption names it, the list shows it.
    void archiveNamedOnTheCommandLine_data() {
        QTest::addColumn<bool>("relative");
        QTest::newRow("relative to the current folder") << true;
        QTest::newRow("full path") << false;
    }
    void archiveNamedOnTheCommandLine() {
        QFETCH(bool, relative);
        QTemporaryDir Dir;
        QVERIFY(QDir(Dir.path()).mkdir("Sub"));
        const QString Path = MakeArchive(Dir, "Sub/Pack.umod", {"Readme.txt", "System\\Core.u"});
        MakeArchive(Dir, "Other.umod", {"other.txt"});
        CurrentFolder Here(Dir.path());
        Arguments Args({relative ? "Sub/../Sub/Pack.umod" : Linux(Path), "Other.umod"});
        Session S;
        S.Start();
        QVERIFY(S.Boxes.empty());
        QCOMPARE(Form1->Caption(), String("Scrynex - [Pack.umod]"));
        QCOMPARE(Rows(), (std::vector<String>{"Readme.txt", "System\\Core.u"}));
        QCOMPARE(Form1->OpenDialog1->FileName, Program(Path));
        QVERIFY(Form1->ExtractAll1->Enabled);
        QVERIFY(S.OpenDialogTitles.empty());
    }

    // A file that does not open shows the box that Open shows for it.
    void failureShowsTheBoxOfOpen() {
        QTemporaryDir Dir;
        const QString Path = Dir.filePath("Broken.umod");
        {
            QFile F(Path);
            QVERIFY(F.open(QIODevice::WriteOnly));
            F.write(QByteArray(64, 'x'));
        }
        std::vector<TMessageBoxShown> FromOpen;
        {
            Session S;
            S.Start();
            S.Open(Path);
            FromOpen = S.Boxes;
        }
        QCOMPARE(FromOpen.size(), size_t(1));
        Arguments Args({Linux(Path)});
        Session S;
        S.Start();
        QCOMPARE(S.Boxes.size(), size_t(1));
        QCOMPARE(S.Boxes[0].Text, FromOpen[0].Text);
        QCOMPARE(S.Boxes[0].Caption, FromOpen[0].Caption);
        QCOMPARE(S.Boxes[0].Kind, FromOpen[0].Kind);
        QCOMPARE(Form1->Caption(), String("Scrynex"));
        QCOMPARE(Form1->OpenDialog1->FileName, Program(Path));
    }

    // Of several dropped files the first local one opens; a drop without a
    // local file is refused and changes nothing.
    void droppedFileOpens() {
        QTemporaryDir Dir;
        const QString First = MakeArchive(Dir, "First.umod", {"one.txt"});
        const QString Second = MakeArchive(Dir, "Second.umod", {"two.txt"});
        Session S;
        S.Start();
        QVERIFY(Drop({QUrl("https://example.org/Remote.umod"), QUrl::fromLocalFile(First),
                      QUrl::fromLocalFile(Second)}));
        QCOMPARE(Form1->Caption(), String("Scrynex - [First.umod]"));
        QCOMPARE(Rows(), std::vector<String>{"one.txt"});
        QCOMPARE(Form1->OpenDialog1->FileName, Program(First));
        QVERIFY(!Drop({QUrl("https://example.org/Remote.umod")}));
        QCOMPARE(Form1->Caption(), String("Scrynex - [First.umod]"));
        QVERIFY(S.Boxes.empty());
    }

    // Answered before any display is needed.
    void options_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");  // start of standard output
        QTest::addColumn<QString>("err");  // start of standard error
        QTest::newRow("help") << "--help" << 0 << "Usage: scrynex [options] [file]\n"
                              << "";
        QTest::newRow("version") << "--version" << 0 << "scrynex " UMOD_VERSION "\n"
                                 << "";
        QTest::newRow("unknown option")
            << "--bogus" << 1 << ""
            << "Unknown option 'bogus'.\n\nUsage: scrynex [options] [file]\n";
    }
    void options() {
        QFETCH(QString, option);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess P;
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.remove("DISPLAY");
        Env.remove("WAYLAND_DISPLAY");
        Env.insert("QT_QPA_PLATFORM", "xcb");
        P.setProcessEnvironment(Env);
        P.start(SCRYNEX_PROGRAM, {option, "ignored.umod"});
        QVERIFY(P.waitForFinished(30000));
        QCOMPARE(P.exitStatus(), QProcess::NormalExit);
        QCOMPARE(P.exitCode(), status);
        const QString Out = QString::fromLocal8Bit(P.readAllStandardOutput());
        const QString Err = QString::fromLocal8Bit(P.readAllStandardError());
        QVERIFY2(out.isEmpty() ? Out.isEmpty() : Out.startsWith(out), qPrintable(Out));
        QVERIFY2(err.isEmpty() ? Err.isEmpty() : Err.startsWith(err), qPrintable(Err));
        if (option == "--help") QVERIFY(Out.contains("--version"));
    }
};

BROWSER_TEST_MAIN(StartupTest)
#include "startup_test.moc"
