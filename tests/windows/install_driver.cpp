// Opens an archive in the installed Scrynex the way a user does, through
// the system's open action for .umod files, and closes the program again.
// Run under Wine in an X server by install-check.sh.
//
//   install_driver ARCHIVE
//
// ARCHIVE is written (the 81-byte example archive) and opened with
// ShellExecuteEx and no program named, so the .umod association picks the
// program. The program's window must show the caption
// "Scrynex - [<archive file name>]"; it is closed as the user would, and
// must end with exit status 0. The last line is "PASS" or "FAIL: ...".
#include <windows.h>
// after <windows.h>, which it needs
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "driver.h"
#include "umodwriter.h"

namespace {

using driver::Check;
using driver::GProgram;
using driver::WaitFor;
using driver::WindowText;

// The first visible top-level window of process Pid, or null.
HWND ProcessWindow(DWORD Pid) {
    return driver::ShownWindowOf(Pid, [](HWND Wnd) { return GetWindow(Wnd, GW_OWNER) == nullptr; });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("FAIL: usage: install_driver ARCHIVE\n");
        return 1;
    }
    const std::string Archive = argv[1];
    umodtest::WriteFile(Archive, umodtest::WorkedExample().Build());

    SHELLEXECUTEINFOA Info = {};
    Info.cbSize = sizeof Info;
    Info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    Info.lpVerb = "open";
    Info.lpFile = Archive.c_str();
    Info.nShow = SW_SHOWNORMAL;
    Check(ShellExecuteExA(&Info) && Info.hProcess != nullptr,
          "the system's open action starts a program for " + Archive);
    GProgram = Info.hProcess;
    const DWORD Pid = GetProcessId(GProgram);

    const std::string Name = Archive.substr(Archive.find_last_of("\\/") + 1);
    const std::string Expected = "Scrynex - [" + Name + "]";
    std::string Caption;
    WaitFor(
        [&] {
            if (const HWND Wnd = ProcessWindow(Pid)) Caption = WindowText(Wnd);
            return Caption == Expected;
        },
        30000);
    Check(Caption == Expected,
          "the window's caption is \"" + Expected + "\" (is \"" + Caption + "\")");

    PostMessageA(ProcessWindow(Pid), WM_CLOSE, 0, 0);
    Check(WaitForSingleObject(GProgram, 30000) == WAIT_OBJECT_0, "the program ends when closed");
    DWORD Status = 1;
    GetExitCodeProcess(GProgram, &Status);
    Check(Status == 0, "it ends with exit status 0");
    CloseHandle(GProgram);
    std::printf("PASS\n");
    return 0;
}
