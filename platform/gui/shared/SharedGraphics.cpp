// What fonts, canvases and image lists do alike on every system.
#include "Graphics.h"
#include "ImgList.h"

// -------------------------------------------------------------------- font

TFont::TFont()
    : Name(FieldProperty(FName, [this] { Changed(); })),
      Height(FieldProperty(FHeight, [this] { Changed(); })),
      Size([this] { return -FHeight * 72 / 96; },
           [this](const int& Points) {
               // Points convert to a negative pixel height at 96 pixels per inch, rounding with
               // +36, half of 72. For 12 points, (1152 + 36) / 72 = 16, so FHeight is -16, and
               // reading Size back gives 16 * 72 / 96 = 12.
               FHeight = -(Points * 96 + 36) / 72;
               Changed();
           }),
      Style(FieldProperty(FStyle, [this] { Changed(); })),
      Color(FieldProperty(FColor, [this] { Changed(); })),
      Charset(FieldProperty(FCharset, [this] { Changed(); })) {}

// All five fields are copied first and Changed runs once, so OnChange fires a single time, not
// once per field.
void TFont::Assign(const TFont& Source) {
    FName = Source.FName;
    FHeight = Source.FHeight;
    FStyle = Source.FStyle;
    FColor = Source.FColor;
    FCharset = Source.FCharset;
    Changed();
}

void TFont::Changed() {
    // With no OnChange set, a change only updates the fields.
    if (OnChange) OnChange();
}

// ------------------------------------------------------------------ canvas

TCanvas::TCanvas() = default;

TCanvas::~TCanvas() = default;

// The canvas holds the painter only between BeginPaint and EndPaint. It does not own the painter,
// and EndPaint clears it so no stale painter stays.
void TCanvas::BeginPaint(TNativePainter* Painter) { FPainter = Painter; }
void TCanvas::EndPaint() { FPainter = nullptr; }
void TCanvas::SetImage(TNativeImage* Image) { FImage = Image; }

// -------------------------------------------------------------- image list

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

int TImageList::Add(const char* const* Xpm) {
    auto B = std::make_unique<TBitmap>();
    B->LoadFromXpm(Xpm);
    FImages.push_back(std::move(B));
    // Returns the index of the new picture. The first Add returns 0, and each later Add returns
    // one more.
    return Count() - 1;
}
