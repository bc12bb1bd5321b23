// What the layer's classes hold on Windows: window handles and the Win32
// layer's own drawing and menu objects (defined in the layer's sources).
#pragma once

#include <windows.h>

// A device context being drawn on: a list row's, a control's WM_PAINT or a
// bitmap's memory DC. Whoever hands it to a canvas owns it.
struct TWinPainter {
    HDC DC;
};
struct TWinImage;
struct TWinAction;
struct TWinMenu;
struct TWinActionGroup;
struct TWinEventLoop;
struct TWinApplication;
struct TWinWidgetGuard;
class Win32Bridge;

using TNativeWidget = HWND__;  // TNativeWidget* is an HWND
using TNativeWidgetGuard = TWinWidgetGuard;
using TNativePainter = TWinPainter;
using TNativeList = HWND__;
using TNativeAction = TWinAction;
using TNativeMenu = TWinMenu;
using TNativeActionGroup = TWinActionGroup;
using TNativeImage = TWinImage;
using TNativeFont = HFONT;
using TNativeIcon = HICON;
using TNativeEventLoop = TWinEventLoop;
using TNativeApplication = TWinApplication;
using TNativeBridge = Win32Bridge;
