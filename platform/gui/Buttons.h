// Speed buttons: flat, never take the focus.
#pragma once

#include <memory>

#include "Controls.h"

class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;
    TProperty<String> Caption;
    TProperty<bool> Flat;
    TOwned<TBitmap> Glyph;
    // Runs OnClick as a click of the user does.
    void Click();

private:
    String FCaption;
};
