#include "ImgList.h"

#include "Win32Bridge.h"

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

int TImageList::Add(const char* const* Xpm) {
    auto B = std::make_unique<TBitmap>();
    B->LoadFromXpm(Xpm);
    FImages.push_back(std::move(B));
    return Count() - 1;
}

HICON TImageList::Icon(int Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    return Win32Bridge::Image(FImages[static_cast<size_t>(Index)].get()).Icon();
}
