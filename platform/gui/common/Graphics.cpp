// What fonts, canvases and image lists do alike on every system.
#include "Graphics.h"
#include "ImgList.h"

// -------------------------------------------------------------------- font

TFont::TFont()
    : Name(FieldProperty(FName, [this] { Changed(); })),
      Height(FieldProperty(FHeight, [this] { Changed(); })),
      Size([this] { return -FHeight * 72 / 96; },
           [this](const int& Points) {
               FHeight = -(Points * 96 + 36) / 72;
               Changed();
           }),
      Style(FieldProperty(FStyle, [this] { Changed(); })),
      Color(FieldProperty(FColor, [this] { Changed(); })),
      Charset(FieldProperty(FCharset, [this] { Changed(); })) {}

void TFont::Assign(const TFont& Source) {
    FName = Source.FName;
    FHeight = Source.FHeight;
    FStyle = Source.FStyle;
    FColor = Source.FColor;
    FCharset = Source.FCharset;
    Changed();
}

void TFont::Changed() {
    if (OnChange) OnChange();
}

// ------------------------------------------------------------------ canvas

TCanvas::TCanvas() = default;

TCanvas::~TCanvas() = default;

String TCanvas::FittingText(const String& Text, int Room, int Margin,
                            const std::function<int(const String&)>& Width) {
    if (Room <= 0) return String();
    const auto Wanted = static_cast<std::size_t>(Room) + static_cast<std::size_t>(Margin);
    for (std::size_t Length = Wanted; Length < Text.size(); Length *= 2) {
        String Part = Text.substr(0, Length);
        if (static_cast<std::size_t>(Width(Part)) > Wanted) return Part;
    }
    return Text;
}

void TCanvas::BeginPaint(TNativePainter* Painter) { FPainter = Painter; }
void TCanvas::EndPaint() { FPainter = nullptr; }
void TCanvas::SetImage(TNativeImage* Image) { FImage = Image; }

// -------------------------------------------------------------- image list

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

int TImageList::Add(const char* const* Xpm) {
    auto B = std::make_unique<TBitmap>();
    B->LoadFromXpm(Xpm);
    FImages.push_back(std::move(B));
    return Count() - 1;
}
