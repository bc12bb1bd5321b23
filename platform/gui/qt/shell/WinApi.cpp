#include "WinApi.h"

#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include <QDesktopServices>
#include <QUrl>

#include "QtBridge.h"

namespace {

// While it lives, standard output and standard error go to /dev/null, so
// that a program started meanwhile inherits that; then they are restored.
class QuietOutput {
public:
    QuietOutput() {
        std::fflush(stdout);
        std::fflush(stderr);
        const int Null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (Null < 0) return;
        for (int I = 0; I < 2; ++I) {
            FSaved[I] = ::fcntl(FFds[I], F_DUPFD_CLOEXEC, 3);
            if (FSaved[I] >= 0) ::dup2(Null, FFds[I]);
        }
        ::close(Null);
    }
    ~QuietOutput() {
        for (int I = 0; I < 2; ++I)
            if (FSaved[I] >= 0) {
                ::dup2(FSaved[I], FFds[I]);
                ::close(FSaved[I]);
            }
    }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    const int FFds[2] = {STDOUT_FILENO, STDERR_FILENO};
    int FSaved[2] = {-1, -1};
};

}  // namespace

HWND GetDesktopWindow() {
    static char Desktop;
    return reinterpret_cast<HWND>(&Desktop);
}

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                        LPCSTR lpDirectory, int nShowCmd) {
    (void)hwnd;
    (void)lpOperation;
    (void)lpParameters;
    (void)lpDirectory;
    (void)nShowCmd;
    if (!lpFile) return reinterpret_cast<HINSTANCE>(std::intptr_t{2});
    const QString File = ToQString(lpFile);
    // An address with a scheme goes as it is; anything else is a local file.
    const QUrl Url = File.contains(QLatin1Char(':')) && !File.startsWith(QLatin1Char('/'))
                         ? QUrl(File, QUrl::TolerantMode)
                         : QUrl::fromLocalFile(QString::fromStdString(ToSystemPath(lpFile)));
    // When no program takes the address the call answers so and nothing is
    // reported: Qt's warning about it is kept off standard error, for this
    // call only, and so is the output of the helper the desktop starts
    // (xdg-open and what it tries), which gets /dev/null as its standard
    // output and error.
    const QtMessageHandler Previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    bool Done;
    {
        const QuietOutput Quiet;
        Done = QDesktopServices::openUrl(Url);
    }
    qInstallMessageHandler(Previous);
    return reinterpret_cast<HINSTANCE>(std::intptr_t{Done ? 42 : 31});
}
