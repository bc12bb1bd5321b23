/*
 * Forwards each test access call to the matching QtBridge function. Tests reach the widgets,
 * actions and images behind framework objects through this file without including QtBridge.h
 * themselves.
 */
#include "LayerTest.h"

#include "QtBridge.h"

namespace LayerTest {

QWidget* Handle(const TControl* Control) { return QtBridge::Widget(Control); }
QListWidget* View(const TListBox* List) { return QtBridge::View(List); }
QAction* Action(const TMenuItem* Item) { return QtBridge::Action(Item); }
QMenu* SubMenu(TMenuItem* Item) { return QtBridge::SubMenu(Item); }
const QImage& Image(const TBitmap* Bitmap) { return QtBridge::Image(Bitmap); }
void SetImage(TBitmap* Bitmap, const QImage& Image) { QtBridge::SetImage(Bitmap, Image); }

std::size_t TakeTextCharactersDrawn() {
    // Reads the counter and sets it back to zero in one expression, so each call counts only what
    // was drawn since the previous call.
    return std::exchange(QtBridge::TextCharactersDrawn, std::size_t{0});
}

}  // namespace LayerTest
