// Tool bars and their buttons, page controls and the status bar.
#pragma once

#include "Controls.h"

class TImageList;
class TMenuItem;

class TToolBar;

enum TToolButtonStyle { tbsButton, tbsSeparator };

class TToolButton : public TControl {
public:
    explicit TToolButton(TComponent* AOwner);
    TProperty<String> Caption;
    TProperty<int> ImageIndex;
    TProperty<TToolButtonStyle> Style;
    TProperty<bool> Grouped;
    // Clicking the button drops down this item's sub-items.
    TProperty<TMenuItem*> MenuItem;
    // Runs the click as the user does: OnClick, or the drop-down.
    void Click();

private:
    // The button's native widget, made for it before it is constructed.
    static TNativeWidget* NewWidget(TToolButton* Button);
    void SetToolBar(TToolBar* Bar);
    void UpdateButton();
    String FCaption;
    int FImageIndex = -1;
    TToolButtonStyle FStyle = tbsButton;
    bool FGrouped = false;
    TMenuItem* FMenuItem = nullptr;
    TToolBar* FToolBar = nullptr;
    friend class TToolBar;
};

// Lays its buttons out left to right, each as high as the bar's buttons.
class TToolBar : public TWinControl {
public:
    explicit TToolBar(TComponent* AOwner);
    TProperty<bool> Flat;
    TProperty<bool> ShowCaptions;
    TProperty<int> ButtonWidth;
    TProperty<int> ButtonHeight;
    TProperty<TImageList*> Images;

    void InsertControl(TControl* Control) override;

private:
    static TNativeWidget* NewWidget(TToolBar* Bar);
    void ArrangeButtons();
    TImageList* ImageList() const { return FImages; }
    bool Captions() const { return FShowCaptions; }
    void Resized() override { ArrangeButtons(); }
    bool FFlat = false, FShowCaptions = false;
    int FButtonWidth = 23, FButtonHeight = 22;
    TImageList* FImages = nullptr;
    friend class TToolButton;
};

class TPageControl;

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    TProperty<String> Caption;
    TProperty<TPageControl*> PageControl;

private:
    // The sheet's native window, made for it before it is constructed.
    static TNativeWidget* NewWidget(TTabSheet* Sheet);
    String FCaption;
    TPageControl* FPageControl = nullptr;
};

class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* AOwner);
    TProperty<bool> HotTrack;
    TProperty<int> TabHeight;
    TProperty<TTabSheet*> ActivePage;

private:
    static TNativeWidget* NewWidget(TPageControl* Control);
    // Show HotTrack and TabHeight on the native widget; the page it shows,
    // and showing another.
    void HotTrackChanged();
    void TabHeightChanged();
    TTabSheet* GetActivePage() const;
    void SetActivePage(TTabSheet* Page);
    void AddPage(TTabSheet* Page);
    void PageCaptionChanged(TTabSheet* Page);
    bool FHotTrack = false;
    int FTabHeight = 0;
    friend class TTabSheet;
};

class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* AOwner);
    TProperty<bool> SimplePanel;
    TProperty<String> SimpleText;

private:
    static TNativeWidget* NewWidget(TStatusBar* Bar);
    // Show SimplePanel and SimpleText on the native widget.
    void SimplePanelChanged();
    void SimpleTextChanged();
    bool SelfPainted() const override { return true; }
    void Paint(TNativePainter& Painter) override;
    bool FSimplePanel = false;
    String FSimpleText;
};
