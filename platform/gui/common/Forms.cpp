// What forms and the application object do alike on every system: the
// handlers' safety net, placing a form before it shows, closing and modal
// ends, the exception box and message boxes.
#include <algorithm>
#include <new>

#include "Dialogs.h"
#include "Forms.h"

namespace {

// Destroys the application object when the program ends. Its forms and the
// native application are gone by then when the program ended through
// Finalize. When it ended through exit() inside the message loop instead
// (Qt does so when the display connection breaks), the native layer may
// already have torn down what they need: they are left to the system then,
// and nothing of them is freed.
struct TApplicationHolder {
    TApplication* App = new TApplication(nullptr);
    ~TApplicationHolder() {
        if (App->Finalized()) delete App;
    }
} GHolder;

}  // namespace

TApplication* Application = GHolder.App;

void RunHandler(const std::function<void()>& Handler) {
    try {
        Handler();
    } catch (const Exception& E) {
        Application->HandleException(E);
    } catch (const std::bad_alloc&) {
        Application->HandleException(Exception(SysConst::SOutOfMemory));
    } catch (const std::exception& E) {
        Application->HandleException(Exception(E.what()));
    }
}

String ExceptionBoxText(const String& Message) {
    if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.') return Message + ".";
    return Message;
}

// -------------------------------------------------------------------- TForm

TForm::TForm(TComponent* AOwner)
    : TWinControl(AOwner, nullptr),
      Caption(FieldProperty(FCaption, [this] { CaptionChanged(); })),
      ClientWidth([this] { return FClientWidth; },
                  [this](const int& V) {
                      FClientWidth = V;
                      UpdateBounds();
                  }),
      ClientHeight([this] { return FClientHeight; },
                   [this](const int& V) {
                       FClientHeight = V;
                       UpdateBounds();
                   }),
      BorderStyle(FieldProperty(FBorderStyle, [this] { UpdateWindowFlags(); })),
      BorderIcons(FieldProperty(FBorderIcons, [this] { UpdateWindowFlags(); })),
      Position(FieldProperty(FPosition)),
      ModalResult(FieldProperty(FModalResult, [this] { ModalResultChanged(); })) {
    CreateNative();
    Icon->OnChange = [this] { IconChanged(); };
    FontChanged();
    UpdateWindowFlags();
}

TForm::~TForm() {
    if (Application) Application->FormDestroyed(this);
}

void TForm::PlaceBeforeShow() {
    if (FPlaced) return;
    FPlaced = true;
    TForm* Main = Application ? Application->MainForm() : nullptr;
    if (FPosition == poMainFormCenter && Main && Main != this) {
        // Over the main form, outer sizes, never above or left of the screen.
        const int X = Main->Left + (Main->Width - Width) / 2;
        const int Y = Main->Top + (Main->Height - Height) / 2;
        MoveTo(std::max(X, 0), std::max(Y, 0));
    } else if (FPosition == poScreenCenter) {
        int ScreenWidth = 0, ScreenHeight = 0;
        ScreenSize(ScreenWidth, ScreenHeight);
        MoveTo((ScreenWidth - Width) / 2, (ScreenHeight - Height) / 2);
    }
}

void TForm::EndModal() {
    if (FModal) ModalResult = mrCancel;
}

bool TForm::CloseRequested() {
    if (FModal) {
        ModalResult = mrCancel;
        return false;
    }
    TCloseAction Action = caHide;
    if (OnClose) RunHandler([&] { OnClose(this, Action); });
    if (Action == caNone) return false;
    if (Application && Application->MainForm() == this) Application->Terminate();
    return true;
}

// ------------------------------------------------------------- TApplication

void TApplication::FormDestroyed(TForm* Form) {
    FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
    if (FMainForm == Form) FMainForm = nullptr;
}

void TApplication::ShowException(const Exception& E) {
    ShowMessageBox(ExceptionBoxText(E.Message()), FTitle, mtError);
}

void TApplication::HandleException(const Exception& E) { ShowException(E); }

int TApplication::MessageBox(const String& Text, const String& Caption, int Flags) {
    TMsgDlgType Kind = mtCustom;
    switch (Flags & MB_ICONMASK) {
        case MB_ICONERROR:
            Kind = mtError;
            break;
        case MB_ICONWARNING:
            Kind = mtWarning;
            break;
        case MB_ICONINFORMATION:
            Kind = mtInformation;
            break;
        default:
            break;
    }
    ShowMessageBox(Text, Caption, Kind);
    return IDOK;
}
