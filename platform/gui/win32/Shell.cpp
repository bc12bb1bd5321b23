// The shell calls of ShellApi.h and WinApi.h are the system's own on
// Windows. What is left here: the shell's objects want COM on the thread that
// shows the folder browser.
#include "Shell.h"

#include <objbase.h>

void InitializeShell() {
    // Once per program, on the GUI thread; a second call only counts up, and
    // a thread already in another apartment keeps it.
    static const HRESULT Result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)Result;
}
