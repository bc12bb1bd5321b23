/*
 * Draws a speed button on a layer window whose flat, hot and pressed states live as window
 * properties, not as fields. Mouse messages set or clear the hot and pressed properties, and each
 * real change invalidates the window. WM_PAINT then reads all three properties to draw the
 * background, bevel, glyph and caption, each shifted by one pixel while pressed. The properties
 * are removed on WM_NCDESTROY. The destructor detaches the window from the control before
 * destroying it.
 */
#include "Buttons.h"

#include "WinWindows.h"

using namespace WinLayer;

namespace {

// The button's state, kept on its window.
const char* const FlatProperty = "TSpeedButtonFlat";
const char* const HotProperty = "TSpeedButtonHot";
const char* const DownProperty = "TSpeedButtonDown";

// A property that is present means on. A null window reports every state as off.
bool Has(HWND W, const char* Property) { return W && GetPropA(W, Property) != nullptr; }

void Put(HWND W, const char* Property, bool On) {
    // Nothing happens when the state already matches, so repeated mouse moves or presses do not
    // repaint the button again.
    if (!W || Has(W, Property) == On) return;
    if (On)
        SetPropA(W, Property, reinterpret_cast<HANDLE>(1));
    else
        RemovePropA(W, Property);
    InvalidateRect(W, nullptr, TRUE);
}

}  // namespace

TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TControl(AOwner, CreateLayerWindow("TSpeedButton", this)),
      Caption(FieldProperty(FCaption, [this] { InvalidateRect(FWidget, nullptr, TRUE); })),
      Flat([this] { return Has(FWidget, FlatProperty); },
           [this](const bool& V) { Put(FWidget, FlatProperty, V); }) {
    FClickOnRelease = true;
    HWND W = FWidget;
    // The handle is captured by value, so the glyph's callback needs nothing else from the
    // control.
    Glyph->OnChange = [W] { InvalidateRect(W, nullptr, TRUE); };
    // Raised under the mouse, sunken while pressed; a flat button shows no
    // frame otherwise.
    Hooks(W).Message = [this, W](UINT Msg, WPARAM, LPARAM, LRESULT&) {
        switch (Msg) {
            case WM_MOUSEMOVE:
                // Leave tracking is asked for only on entering. After WM_MOUSELEAVE clears the hot
                // state, the next move arms tracking again.
                if (!Has(W, HotProperty)) {
                    TRACKMOUSEEVENT Track{sizeof Track, TME_LEAVE, W, 0};
                    TrackMouseEvent(&Track);
                    Put(W, HotProperty, true);
                }
                break;
            case WM_MOUSELEAVE:
                Put(W, HotProperty, false);
                break;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                // A disabled button never shows as pressed.
                if (FEnabled) Put(W, DownProperty, true);
                break;
            case WM_LBUTTONUP:
            // A lost capture also releases the button, so it does not stay sunken when the press
            // ends elsewhere.
            case WM_CAPTURECHANGED:
                Put(W, DownProperty, false);
                break;
            case WM_PAINT: {
                PAINTSTRUCT PS;
                HDC DC = BeginPaint(W, &PS);
                RECT R;
                GetClientRect(W, &R);
                // The background takes the parent's colour so the button blends in, or the
                // button's own colour when it has no parent.
                FillRect(DC, &R, SolidBrush(FParent ? FParent->Color() : FColor));
                const bool Down = Has(W, DownProperty), Hot = Has(W, HotProperty);
                // A bevel is drawn when the button is pressed or under the mouse, or always when
                // it is not flat. Down selects the sunken look.
                if (Down || Hot || !Has(W, FlatProperty))
                    DrawBevelRect(DC, Rect(0, 0, R.right, R.bottom), Down);
                const int Shift = Down ? 1 : 0;
                const TWinImage& Image = Win32Bridge::Image(Glyph);
                int TextLeft = 0;
                if (Image.Width > 0) {
                    // Without a caption the glyph is centred: a 16-pixel glyph in a 24-pixel
                    // button starts at 4. With a caption the glyph sits at 4, and the text area
                    // begins at its right edge.
                    const int X = FCaption.empty() ? (R.right - Image.Width) / 2 : 4;
                    DrawWinImage(DC, X + Shift, (R.bottom - Image.Height) / 2 + Shift, Image);
                    TextLeft = X + Image.Width;
                }
                if (!FCaption.empty()) {
                    HGDIOBJ Old = SelectObject(DC, Win32Bridge::Font(*Font));
                    SetBkMode(DC, TRANSPARENT);
                    SetTextColor(DC, WinColor(FEnabled ? Font->Color() : clBtnShadow));
                    // The caption is centred in the space right of the glyph and moves with the
                    // one-pixel press shift.
                    RECT T{TextLeft + Shift, Shift, R.right + Shift, R.bottom + Shift};
                    DrawTextA(DC, FCaption.data(), static_cast<int>(FCaption.size()), &T,
                              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                    SelectObject(DC, Old);
                }
                EndPaint(W, &PS);
                return true;
            }
            case WM_NCDESTROY:
                // The last message of the window removes all three properties, so none outlive it.
                RemovePropA(W, FlatProperty);
                RemovePropA(W, HotProperty);
                RemovePropA(W, DownProperty);
                break;
            default:
                break;
        }
        return false;
    };
}

TSpeedButton::~TSpeedButton() {
    // The window goes before the glyph: while it lives it can still call
    // into the control.
    if (HWND W = FWidget) {
        // The window is unhooked from the control and its tooltip cleared before DestroyWindow
        // sends its last messages.
        Forget(W);
        SetToolTip(W, String());
        DestroyWindow(W);
    }
}

void TSpeedButton::Click() { Clicked(); }
