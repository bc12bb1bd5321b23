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
    // Qt's own options before it are Qt's, and "--" ends the options.
    void archiveNamedOnTheCommandLine_data() {
        QTest::addColumn<bool>("relative");
        QTest::addColumn<QStringList>("before");
        QTest::newRow("relative to the current folder") << true << QStringList();
        QTest::newRow("full path") << false << QStringList();
        QTest::newRow("after Qt's options and --")
            << false << QStringList{"-style", "fusion", "--reverse", "-qwindowtitle=T", "--"};
    }
    void archiveNamedOnTheCommandLine() {
        QFETCH(bool, relative);
        QFETCH(QStringList, before);
        QTemporaryDir Dir;
        QVERIFY(QDir(Dir.path()).mkdir("Sub"));
        const QString Path = MakeArchive(Dir, "Sub/Pack.umod", {"Readme.txt", "System\\Core.u"});
        MakeArchive(Dir, "Other.umod", {"other.txt"});
        CurrentFolder Here(Dir.path());
        std::vector<std::string> Line;
        for (const QString& B : before) Line.push_back(B.toStdString());
        Line.push_back(relative ? "Sub/../Sub/Pack.umod" : Linux(Path));
        Line.push_back("Other.umod");
        Arguments Args(Line);
        // The layer takes the options out as the program starts.
        Application->Initialize();
        QCOMPARE(ParamCount(), 2);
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

    // Answered before any display is needed, the first option met deciding.
    // The version is the one the About box names.
    void options_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");  // standard output
        QTest::addColumn<QString>("err");  // standard error
        const QString Usage =
            "Usage: scrynex [options] [file]\n"
            "Browses umod archives and extracts their files.\n"
            "\n"
            "Options:\n"
            "  -?, -h, --help  Displays this help.\n"
            "  -v, --version   Displays version information.\n"
            "  --              Takes every argument after it as a file.\n"
            "\n"
            "Arguments:\n"
            "  file            Umod archive to open.\n";
        const QString Version = "scrynex %1 (" UMOD_VERSION ")\n";
        for (const char* Help : {"-?", "-h", "--help"})
            QTest::newRow(Help) << QStringList{Help} << 0 << Usage << "";
        for (const char* Option : {"-v", "--version"})
            QTest::newRow(Option) << QStringList{Option} << 0 << Version << "";
        QTest::newRow("version after Qt's options and a file")
            << QStringList{"-style", "fusion", "-reverse", "a.umod", "--version"} << 0 << Version
            << "";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 1 << ""
                                        << "Unknown option 'bogus'.\n\n" + Usage;
        QTest::newRow("Qt's option with its value, then an unknown one before help")
            << QStringList{"-display=:1", "-bogus", "--help"} << 1 << ""
            << "Unknown option 'bogus'.\n\n" + Usage;
    }
    void options() {
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        if (out.contains("%1")) {
            Session S;
            S.Start();
            out = out.arg(QString::fromStdString(AnsiToUtf8(Form2->Label3->Caption)));
        }
        QProcess P;
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.remove("DISPLAY");
        Env.remove("WAYLAND_DISPLAY");
        Env.insert("QT_QPA_PLATFORM", "xcb");
        P.setProcessEnvironment(Env);
        P.start(SCRYNEX_PROGRAM, options << "ignored.umod");
        QVERIFY(P.waitForFinished(30000));
        QCOMPARE(P.exitStatus(), QProcess::NormalExit);
        QCOMPARE(P.exitCode(), status);
        QCOMPARE(QString::fromLocal8Bit(P.readAllStandardOutput()), out);
        QCOMPARE(QString::fromLocal8Bit(P.readAllStandardError()), err);
    }

    // Qt's own options reach Qt, as for every Qt program: Qt answers a
    // display or a platform it cannot use, where the program used to refuse
    // the option.
    void qtOptionsReachQt_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("err");  // what Qt's answer names
        QTest::newRow("-display") << QStringList{"-display", ":4711.0"} << ":4711.0";
        QTest::newRow("--display=") << QStringList{"--display=:4712.0"} << ":4712.0";
        QTest::newRow("-platform")
            << QStringList{"-platform", "nosuchplatform"} << "nosuchplatform";
        QTest::newRow("after --, names that look like options are files")
            << QStringList{"-display", ":4713.0", "--", "--version", "-bogus"} << ":4713.0";
    }
    void qtOptionsReachQt() {
        QFETCH(QStringList, options);
        QFETCH(QString, err);
        QProcess P;
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.remove("DISPLAY");
        Env.insert("QT_QPA_PLATFORM", "xcb");
        P.setProcessEnvironment(Env);
        P.start(SCRYNEX_PROGRAM, options);
        QVERIFY(P.waitForFinished(30000));
        const QString Err = QString::fromLocal8Bit(P.readAllStandardError());
        QVERIFY2(!Err.contains("Unknown option"), qPrintable(Err));
        QVERIFY2(Err.contains(err), qPrintable(Err));
        QVERIFY(P.exitStatus() != QProcess::NormalExit || P.exitCode() != 0);
    }
};

BROWSER_TEST_MAIN(StartupTest)
#include "startup_test.moc"
