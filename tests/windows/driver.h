// What the drivers of the real program share: a check that prints one line
// and ends the run on failure (the program being driven ends with it), a
// poll with a time limit, a window's text asked of the window itself, and a
// search among a process's shown top-level windows.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace driver {

// The program being driven: ended on a failure, so that the Wine desktop it
// runs in closes too.
inline HANDLE GProgram = nullptr;

[[noreturn]] inline void Fail(const std::string& What) {
    if (GProgram) TerminateProcess(GProgram, 99);
    std::printf("FAIL: %s\n", What.c_str());
    std::fflush(stdout);
    std::exit(1);
}

inline void Check(bool Ok, const std::string& What) {
    if (!Ok) Fail(What);
    std::printf("ok: %s\n", What.c_str());
    std::fflush(stdout);
}

// Polls Ready every 50 ms for at most Ms milliseconds.
template <class F>
bool WaitFor(F Ready, DWORD Ms = 20000) {
    for (DWORD Waited = 0;; Waited += 50) {
        if (Ready()) return true;
        if (Waited >= Ms) return false;
        Sleep(50);
    }
}

// Asked of the window itself: for a control of another process the system
// keeps no copy of the text.
inline std::string WindowText(HWND Wnd) {
    char Buf[512] = {};
    DWORD_PTR Len = 0;
    SendMessageTimeoutA(Wnd, WM_GETTEXT, sizeof Buf, reinterpret_cast<LPARAM>(Buf),
                        SMTO_ABORTIFHUNG, 5000, &Len);
    return Buf;
}

// The first visible top-level window of process Pid that Wanted accepts, or
// null.
inline HWND ShownWindowOf(DWORD Pid, const std::function<bool(HWND)>& Wanted) {
    struct TFind {
        DWORD Pid;
        const std::function<bool(HWND)>& Wanted;
        HWND Found;
    } Find{Pid, Wanted, nullptr};
    EnumWindows(
        [](HWND Wnd, LPARAM L) -> BOOL {
            auto* F = reinterpret_cast<TFind*>(L);
            DWORD Owner = 0;
            GetWindowThreadProcessId(Wnd, &Owner);
            if (Owner != F->Pid || !IsWindowVisible(Wnd) || !F->Wanted(Wnd)) return TRUE;
            F->Found = Wnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&Find));
    return Find.Found;
}

}  // namespace driver
