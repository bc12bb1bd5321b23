// The native objects behind the layer's classes, named once for both builds:
// Qt's widgets, painters and actions on Linux, the Win32 layer's window
// handles and drawing objects on Windows. The classes keep these in their
// private parts; only the layer's own sources (its bridge, TNativeBridge)
// reach them, so program code sees none of either platform's types.
#pragma once

#ifdef _WIN32
#include "win32/NativeTypes.h"
#else
class QWidget;
class QPainter;
class QListWidget;
class QAction;
class QMenu;
class QActionGroup;
class QImage;
class QFont;
class QIcon;
class QEventLoop;
class QApplication;
template <class T>
class QPointer;
class QtBridge;

using TNativeWidget = QWidget;
using TNativeWidgetGuard = QPointer<QWidget>;
using TNativePainter = QPainter;
using TNativeList = QListWidget;
using TNativeAction = QAction;
using TNativeMenu = QMenu;
using TNativeActionGroup = QActionGroup;
using TNativeImage = QImage;
using TNativeFont = QFont;
using TNativeIcon = QIcon;
using TNativeEventLoop = QEventLoop;
using TNativeApplication = QApplication;
// The one door to the members that deal in native types.
using TNativeBridge = QtBridge;
#endif
