// Controls: the visual component base classes, their events and the
// alignment of child controls.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Classes.h"
#include "Graphics.h"
#include "Property.h"

// Raised when an object is taken as a class it does not belong to.
class EInvalidCast : public Exception {
    using Exception::Exception;
};
inline const char* const SInvalidCast = "Ung\xFCltige Typumwandlung";

// obj as T, or EInvalidCast.
template <class T>
T* As(TObject* Obj) {
    T* Result = dynamic_cast<T*>(Obj);
    if (!Result) throw EInvalidCast(SInvalidCast);
    return Result;
}

enum TShiftStateBit { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = int;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// Binds a method of a form to an event: OnClick = Method(this, &TForm1::ffnen1Click).
template <class T, class... A>
std::function<void(A...)> Method(T* Self, void (T::*Handler)(A...)) {
    return [Self, Handler](A... Args) { (Self->*Handler)(Args...); };
}

// Runs an event handler; an exception it raises goes to the application's
// default handler (TApplication::HandleException) instead of into the
// system's event loop.
void RunHandler(const std::function<void()>& Handler);
// The same for handlers that run while a control paints: the error box
// comes up once the painting is over.
void RunPaintHandler(const std::function<void()>& Handler);

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TCursor { crDefault, crHandPoint };

class TWinControl;

// The widget behind a control; it reads null once the system has destroyed
// the widget (a child widget goes with its parent).
class TWidgetRef {
public:
    explicit TWidgetRef(TNativeWidget* Widget);
    ~TWidgetRef();
    TWidgetRef(const TWidgetRef&) = delete;
    TWidgetRef& operator=(const TWidgetRef&) = delete;
    TWidgetRef& operator=(TNativeWidget* Widget);
    TNativeWidget* data() const;
    operator TNativeWidget*() const { return data(); }
    TNativeWidget* operator->() const { return data(); }

private:
    std::unique_ptr<TNativeWidgetGuard> FPointer;
};

class TControl : public TComponent {
public:
    TControl(TComponent* AOwner, TNativeWidget* Widget);
    ~TControl() override;

    TProperty<TWinControl*> Parent;
    TProperty<int> Left, Top, Width, Height;
    TProperty<TAlign> Align;
    TProperty<bool> Enabled, Visible, ShowHint;
    TProperty<String> Hint;
    TProperty<TColor> Color;
    TProperty<TCursor> Cursor;
    // The control's own font. Until it is changed the control shows its
    // parent's font.
    TOwned<TFont> Font;
    TNotifyEvent OnClick;
    TMouseMoveEvent OnMouseMove;

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Rect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }

protected:
    // Runs OnClick.
    void Clicked();
    virtual int GetLeft() const { return FLeft; }
    virtual int GetTop() const { return FTop; }
    virtual int GetWidth() const { return FWidth; }
    virtual int GetHeight() const { return FHeight; }
    virtual void UpdateBounds();  // puts the widget where the fields say
    virtual void UpdateHint();
    virtual void UpdateColor();
    virtual void FontChanged();
    // Has the system paint the whole widget again, soon.
    void Invalidate();
    TWidgetRef FWidget;
    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    bool FEnabled = true, FVisible = true, FShowHint = false;
    String FHint;
    TColor FColor = clBtnFace;
    bool FParentColor = true;
    TCursor FCursor = crDefault;
    bool FParentFont = true;
    bool FClickOnRelease = false;  // a click is a left release over the control

private:
    // Called by the native widget, through TNativeBridge.
    virtual bool SelfPainted() const { return false; }  // then Paint draws it all
    virtual void Paint(TNativePainter& Painter) { (void)Painter; }
    virtual void Resized() {}
    void MouseMoved(TShiftState Shift, int X, int Y);
    void MouseReleased(bool Inside);
    // Takes the parent's font unless the control has its own.
    void ParentFontChanged(const TFont& ParentFont);
    // Show Enabled, Visible and Cursor on the native widget.
    void UpdateEnabled();
    void UpdateVisible();
    void UpdateCursor();
    friend class TWinControl;
    friend TNativeBridge;
};

// A control that holds child controls and aligns them.
class TWinControl : public TControl {
public:
    TWinControl(TComponent* AOwner, TNativeWidget* Widget);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int Index) const { return FControls[static_cast<size_t>(Index)]; }
    virtual TRect ClientRect() const;
    // Places the aligned children.
    void Realign();

    virtual void InsertControl(TControl* Control);
    virtual void RemoveControl(TControl* Control);

private:
    // Where child widgets live.
    virtual TNativeWidget* ClientWidget() const { return FWidget; }
    // Puts a new child's widget into the client widget; takes a leaving
    // child's out.
    void AttachChild(TControl* Control);
    void DetachChild(TControl* Control);
    void Resized() override { Realign(); }
    std::vector<TControl*> FControls;
    friend TNativeBridge;
};
