// What forms and the application object do alike on every system: the
// handlers' safety net, placing a form before it shows, closing and modal
// ends, the exception box and message boxes, and the command line's options.
#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLineOptions.h"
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

void TForm::Close() {
    if (FModal) {
        ModalResult = mrCancel;
        return;
    }
    if (!CloseShownWindow()) CloseRequested();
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

// --------------------------------------------------------- the command line

namespace {

enum class TOptionKind { Help, Version, EndOfOptions };

struct TOption {
    std::vector<std::string_view> Names;
    TOptionKind Kind;
    const char* Description;
};

// Every option the program takes, in the order the usage lists them.
const TOption Options[] = {
    {{"-?", "-h", "--help"}, TOptionKind::Help, "Displays this help."},
    {{"-v", "--version"}, TOptionKind::Version, "Displays version information."},
    {{"--"}, TOptionKind::EndOfOptions, "Takes every argument after it as a file."},
};

const TOption* FindOption(std::string_view Arg) {
    for (const TOption& O : Options)
        if (std::find(O.Names.begin(), O.Names.end(), Arg) != O.Names.end()) return &O;
    return nullptr;
}

// Two columns: the options and the argument, then what each is for.
std::string UsageText() {
    struct TRow {
        std::string Left;
        std::string_view Right;
    };
    std::vector<TRow> OptionRows;
    for (const TOption& O : Options) {
        std::string Names;
        for (std::string_view Name : O.Names) {
            if (!Names.empty()) Names += ", ";
            Names += Name;
        }
        OptionRows.push_back({std::move(Names), O.Description});
    }
    const TRow FileRow{"file", "Umod archive to open."};
    std::size_t Width = FileRow.Left.size();
    for (const TRow& R : OptionRows) Width = std::max(Width, R.Left.size());
    const auto Line = [Width](const TRow& R) {
        return "  " + R.Left + std::string(Width + 2 - R.Left.size(), ' ') + std::string(R.Right);
    };
    std::string Text =
        "Usage: scrynex [options] [file]\n"
        "Browses umod archives and extracts their files.\n\n"
        "Options:\n";
    for (const TRow& R : OptionRows) Text += Line(R) + "\n";
    return Text + "\nArguments:\n" + Line(FileRow);
}

// The option's name as the user knows it: without its leading "--" or "-".
std::string OptionName(const std::string& Arg) {
    return Arg.substr(Arg.compare(0, 2, "--") == 0 ? 2 : 1);
}

}  // namespace

CommandLineOptions::TAnswer CommandLineOptions::Check(const std::vector<std::string>& Args) {
    std::vector<std::string> Files;
    for (auto Arg = Args.begin(); Arg != Args.end(); ++Arg) {
        if (Arg->size() < 2 || (*Arg)[0] != '-') {
            Files.push_back(*Arg);
            continue;
        }
        const TOption* Option = FindOption(*Arg);
        if (Option == nullptr)
            return {TRequest::Refuse,
                    "Unknown option '" + OptionName(*Arg) + "'.\n\n" + UsageText(),
                    {}};
        switch (Option->Kind) {
            case TOptionKind::Help:
                return {TRequest::Inform, UsageText(), {}};
            case TOptionKind::Version:
                return {TRequest::Inform, std::string("scrynex ") + UMOD_VERSION, {}};
            case TOptionKind::EndOfOptions:
                Files.insert(Files.end(), Arg + 1, Args.end());
                return {TRequest::Start, {}, std::move(Files)};
        }
    }
    return {TRequest::Start, {}, std::move(Files)};
}
