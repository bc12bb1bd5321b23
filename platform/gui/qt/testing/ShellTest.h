// Test access to the folder browser: lets a test answer the browser in place
// of a person and fix the screen and browser sizes that window placement
// works with. Program code does not use this.
#pragma once

#include <functional>
#include <string>

#include "ShellApi.h"
#include "SysUtils.h"

namespace ShellTest {

// Called with every browser once it is shown, inside its event loop, after
// the "initialised" and the first "selection changed" callbacks. A browser
// that the hook leaves open is cancelled when the hook returns. An empty
// function removes the hook.
void SetBrowserHook(std::function<void(HWND)> Hook);

// The primary screen size that GetSystemMetrics reports; 0 x 0 restores the
// real one.
void SetScreenSize(int Width, int Height);

// The outer size of the browsers created from now on; 0 x 0 restores the
// normal size.
void SetBrowserSize(int Width, int Height);

// While set, SHGetSpecialFolderLocation finds no special folder.
void SetSpecialFoldersMissing(bool Missing);

// Selects an item as a click would, expanding the tree down to it. Path is a
// Linux path (UTF-8, "/"); an empty Path selects the tree's top item.
// Answers false when no item of the tree has that path.
bool SelectPath(HWND Browser, const std::string& Path);

// What the browser shows: its title, its status line (as last sent, in
// Windows-1252), whether OK can be pressed, and the selected item's text.
String TitleText(HWND Browser);
String StatusText(HWND Browser);
bool OkEnabled(HWND Browser);
std::string SelectedText(HWND Browser);

// Presses OK (nothing happens while it is disabled) or Cancel.
void PressOk(HWND Browser);
void PressCancel(HWND Browser);

// Whether the browser is still open.
bool IsOpen(HWND Browser);

// Item identifier lists handed out by the shell and not yet released.
int LiveItemLists();

}  // namespace ShellTest
