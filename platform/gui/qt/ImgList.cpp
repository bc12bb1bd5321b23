/*
 * Turns one listed image into a Qt icon; an index outside the list yields an empty icon.
 */
#include "ImgList.h"

#include <QIcon>
#include <QPixmap>

#include "QtBridge.h"

QIcon TImageList::Icon(int Index) const {
    if (Index < 0 || Index >= Count()) return QIcon();
    return QIcon(QPixmap::fromImage(QtBridge::Image(FImages[static_cast<size_t>(Index)].get())));
}
