// A list of equally sized pictures.
#pragma once

#include <memory>
#include <vector>

#include "Classes.h"
#include "Graphics.h"

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner);
    int Width = 16;
    int Height = 16;
    int Add(const char* const* Xpm);  // answers the new picture's index
    int Count() const { return static_cast<int>(FImages.size()); }

private:
    TNativeIcon Icon(int Index) const;
    friend TNativeBridge;
    std::vector<std::unique_ptr<TBitmap>> FImages;
};
