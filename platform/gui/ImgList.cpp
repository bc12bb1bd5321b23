/*
 * Keeps the list's pictures as owned bitmaps loaded from XPM data, and turns the one at an index
 * into a Qt icon, or an empty icon when out of range.
 */
#include "ImgList.h"

#include <QIcon>
#include <QPixmap>

#include "QtBridge.h"

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

int TImageList::Add(const char* const* Xpm) {
    auto B = std::make_unique<TBitmap>();
    B->LoadFromXpm(Xpm);
    FImages.push_back(std::move(B));
    return Count() - 1;
}

QIcon TImageList::Icon(int Index) const {
    if (Index < 0 || Index >= Count()) return QIcon();
    return QIcon(QPixmap::fromImage(QtBridge::Image(FImages[static_cast<size_t>(Index)].get())));
}
