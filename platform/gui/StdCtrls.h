// Edit field, label and list box.
#pragma once

#include "Controls.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* AOwner);
    TProperty<String> Text;
};

// A label: draws its caption, sizes itself to it unless AutoSize is off.
class TLabel : public TControl {
public:
    explicit TLabel(TComponent* AOwner);
    TProperty<String> Caption;
    TProperty<bool> AutoSize;
    TProperty<bool> Transparent;

protected:
    void FontChanged() override;

private:
    // The label's native widget, made for it before it is constructed.
    static TNativeWidget* NewWidget(TLabel* Label);
    bool SelfPainted() const override { return true; }
    void Paint(TNativePainter& Painter) override;
    void AdjustSize();
    String FCaption;
    bool FAutoSize = true;
    bool FTransparent = false;
};

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed };
enum TOwnerDrawStateBit { odSelected = 1, odFocused = 2, odDisabled = 4 };
using TOwnerDrawState = int;
using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;

class TListBox;

// The rows of a list box: text and an attached object each.
class TListBoxStrings {
public:
    explicit TListBoxStrings(TListBox* Owner) : FOwner(Owner) {}
    int Count() const;
    int Add(const String& S) { return AddObject(S, nullptr); }
    int AddObject(const String& S, TObject* Object);
    void Clear();
    String Strings(int Index) const;
    TObject* Objects(int Index) const;

private:
    TListBox* FOwner;
};

// A single-selection list box. Owner-drawn fixed: every row ItemHeight
// high, drawn by OnDrawItem on Canvas.
class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* AOwner);
    ~TListBox() override;

    TOwned<TListBoxStrings> Items;
    TProperty<int> ItemIndex;  // -1: no row selected
    TProperty<TListBoxStyle> Style;
    TProperty<int> ItemHeight;
    TProperty<bool> BorderStyleSingle;  // false: no border
    bool Selected(int Index) const;
    TOwned<TCanvas> Canvas;
    TDrawItemEvent OnDrawItem;

protected:
    void UpdateColor() override;
    void FontChanged() override;

private:
    TNativeList* View() const;
    void DrawRow(TNativePainter& Painter, int Index, const TRect& R, TOwnerDrawState State);
    TListBoxStyle FStyle = lbStandard;
    int FItemHeight = 13;
    bool FBorder = true;
    bool FFilling = false;
    friend class TListBoxStrings;
    friend TNativeBridge;
};
