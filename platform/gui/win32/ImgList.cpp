/*
 * Hands out a listed picture's icon; null outside the list's range.
 */
#include "ImgList.h"

#include "Win32Bridge.h"

HICON TImageList::Icon(int Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    return Win32Bridge::Image(FImages[static_cast<size_t>(Index)].get()).Icon();
}
