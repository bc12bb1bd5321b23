// Shared by the Scrynex window tests: the application object of the program,
// test archives, and the hooks that answer dialogs and catch message boxes.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <string>
#include <vector>

#include "CommandLineTest.h"
#include "DialogHooks.h"
#include "Dialogs.h"
#include "Forms.h"
#include "LayerTest.h"
#include "Unit1.h"
#include "Unit2.h"
#include "umodwriter.h"

// Runs a Qt Test class on the program's own application object, so that
// exceptions from handlers reach its default error box as in the program.
// The program gets a folder of its own for each run of the test program, so
// that runs side by side never share a settings file.
#define BROWSER_TEST_MAIN(TestClass)                  \
    int main(int argc, char** argv) {                 \
        QTemporaryDir ProgramFolder;                  \
        browsertest::PlaceProgramIn(ProgramFolder);   \
        Application->Initialize();                    \
        Application->Title = "Scrynex";               \
        int Result = 0;                               \
        {                                             \
            TestClass Test;                           \
            Result = QTest::qExec(&Test, argc, argv); \
        }                                             \
        Application->Finalize();                      \
        return Result;                                \
    }

// QTest prints Windows-1252 strings as text.
namespace QTest {
template <>
inline char* toString(const std::string& S) {
    return qstrdup(AnsiToUtf8(S).c_str());
}
}  // namespace QTest

namespace browsertest {

inline std::string Linux(const QString& Path) { return Path.toStdString(); }

// The program code sees itself as "scrynex" in Folder, started without
// arguments.
inline void PlaceProgramIn(const QTemporaryDir& Folder) {
    if (!Folder.isValid()) qFatal("no scratch folder for the program");
    CommandLineTest::SetCommandLine({Folder.filePath("scrynex").toStdString()});
}
inline String Program(const QString& LinuxPath) { return FromSystemPath(LinuxPath.toStdString()); }

// Stands in for the person at the dialogs and boxes of one test.
class Session {
public:
    Session() {
        DialogHooks::MessageBox = [this](const TMessageBoxShown& M) { Boxes.push_back(M); };
        DialogHooks::OpenDialog = [this](TOpenDialog& D) {
            OpenDialogTitles.push_back(D.Title);
            if (NextOpen.empty()) return false;
            D.FileName = NextOpen;
            return true;
        };
        QFile::remove(IniPath());
    }
    ~Session() {
        delete Form2;
        Form2 = nullptr;
        delete Form1;
        Form1 = nullptr;
        DialogHooks::MessageBox = nullptr;
        DialogHooks::OpenDialog = nullptr;
        QFile::remove(IniPath());
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The program's start-up, without the message loop.
    void Start() {
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Form1->Show();
    }

    // The settings file beside the test program.
    static QString IniPath() { return QString::fromStdString(ToSystemPath(SettingsFileName())); }
    static void WriteIni(const QByteArray& Bytes) {
        QFile F(IniPath());
        QVERIFY(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
        F.write(Bytes);
    }
    static QByteArray ReadIni() {
        QFile F(IniPath());
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    }

    // Open through the dialog, answered with Path (a Linux path); empty
    // cancels.
    void Open(const QString& Path) {
        NextOpen = Path.isEmpty() ? String() : Program(Path);
        Form1->ffnen1->Click();
    }

    std::vector<TMessageBoxShown> Boxes;
    std::vector<String> OpenDialogTitles;
    String NextOpen;
};

// Makes Folder the current folder for the test's time.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& Folder) : FOld(QDir::currentPath()) {
        QDir::setCurrent(Folder);
    }
    ~CurrentFolder() { QDir::setCurrent(FOld); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString FOld;
};

// Writes an archive with the given names; each file holds "data of <name>".
inline QString MakeArchive(const QTemporaryDir& Dir, const QString& FileName,
                           const std::vector<std::string>& Names) {
    umodtest::Archive A;
    for (const auto& N : Names) A.Add(N, "data of " + N);
    const QString Path = Dir.filePath(FileName);
    umodtest::WriteFile(Path.toStdString(), A.Build());
    return Path;
}

inline QByteArray Contents(const QString& Path) {
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("<missing>");
}

}  // namespace browsertest
