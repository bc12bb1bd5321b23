// What the layer's classes hold on Linux: Qt's widgets, painters and
// actions, named without pulling in a Qt header.
#pragma once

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
