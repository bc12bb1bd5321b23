// Panels, bevels, images and band containers.
#pragma once

#include "Controls.h"
#include "StdCtrls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);
    TProperty<String> Caption;
    TProperty<TAlignment> Alignment;
    TProperty<TBevelCut> BevelOuter;

    TRect ClientRect() const override;

private:
    // The panel's native widget, made for it before it is constructed.
    static TNativeWidget* NewWidget(TPanel* Panel);
    bool SelfPainted() const override { return true; }
    void Paint(TNativePainter& Painter) override;
    String FCaption;
    TAlignment FAlignment = taCenter;
    TBevelCut FBevelOuter = bvRaised;
};

enum TBevelShape { bsBox, bsTopLine, bsLeftLine };

// A sunken line or box.
class TBevel : public TControl {
public:
    explicit TBevel(TComponent* AOwner);
    TProperty<TBevelShape> Shape;

private:
    static TNativeWidget* NewWidget(TBevel* Bevel);
    bool SelfPainted() const override { return true; }
    void Paint(TNativePainter& Painter) override;
    TBevelShape FShape = bsBox;
};

class TImage : public TControl {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;
    TOwned<TPicture> Picture;
    TProperty<bool> AutoSize;

private:
    static TNativeWidget* NewWidget(TImage* Image);
    bool SelfPainted() const override { return true; }
    void Paint(TNativePainter& Painter) override;
    void PictureChanged();
    bool FAutoSize = false;
};

// Holds tool bars and panels as bands, each with a grip at its left.
class TControlBar : public TWinControl {
public:
    explicit TControlBar(TComponent* AOwner);

private:
    static TNativeWidget* NewWidget(TControlBar* Bar);
    bool SelfPainted() const override { return true; }
    void Paint(TNativePainter& Painter) override;
};
