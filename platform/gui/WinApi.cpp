#include "WinApi.h"

#include <cstdint>

#include <QDesktopServices>
#include <QUrl>

#include "QtBridge.h"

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
    // call only.
    const QtMessageHandler Previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const bool Done = QDesktopServices::openUrl(Url);
    qInstallMessageHandler(Previous);
    return reinterpret_cast<HINSTANCE>(std::intptr_t{Done ? 42 : 31});
}
