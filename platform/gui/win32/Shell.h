// The Win32 layer's setup for the shell calls that program code makes.
#pragma once

// Readies the GUI thread for the shell's objects (the folder browser):
// TApplication::Initialize calls it before any window is made.
void InitializeShell();
