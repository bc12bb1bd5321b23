// Test access to the layer's Qt side: the widgets, actions and pictures
// behind the framework's objects, so that a test can drive and inspect them
// as a person or the window system would. Program code does not use this.
#pragma once

#include <cstddef>

class QAction;
class QImage;
class QListWidget;
class QMenu;
class QWidget;
class TBitmap;
class TControl;
class TListBox;
class TMenuItem;

namespace LayerTest {

// The Qt widget behind a control; for a form, its window.
QWidget* Handle(const TControl* Control);
// The list widget behind a list box.
QListWidget* View(const TListBox* List);
// The action behind a menu item, and the drop-down of its sub-items.
QAction* Action(const TMenuItem* Item);
QMenu* SubMenu(TMenuItem* Item);
// A bitmap's picture, to read or to replace.
const QImage& Image(const TBitmap* Bitmap);
void SetImage(TBitmap* Bitmap, const QImage& Image);
// The characters the canvases have handed to Qt to draw since the last call.
std::size_t TakeTextCharactersDrawn();

}  // namespace LayerTest
