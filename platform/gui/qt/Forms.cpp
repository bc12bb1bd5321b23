/*
 * Qt windows for forms and the life of the application. TFormWidget is a top-level window: it
 * passes close requests to QtBridge::CloseRequested and dropped local files to OnDropFiles.
 * TApplication::Initialize first checks the command line. It moves Qt's options aside, and answers
 * help, version or a bad option by exiting. Only then does it create the single Qt application,
 * whose argv lives in globals. Run shows the main form, runs Qt's event loop, then calls Finalize,
 * which deletes the forms before the Qt application. ShowModal runs a nested event loop until
 * ModalResultChanged ends it with a result set.
 */
#include "Forms.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "CommandLineOptions.h"
#include "Dialogs.h"
#include "QtBridge.h"
#include "SystemCommandLine.h"

// --------------------------------------------------------- the Qt window

namespace {

std::vector<String> LocalFiles(const QMimeData* Data) {
    std::vector<String> Files;
    // Null data gives no files; links that aren't local files are skipped.
    if (Data)
        for (const QUrl& Url : Data->urls())
            if (Url.isLocalFile()) Files.push_back(FromSystemPath(Url.toLocalFile().toStdString()));
    return Files;
}

class TFormWidget : public TBridge<QWidget> {
public:
    // A widget with no parent and the Qt::Window flag, so each form is a top-level window.
    TFormWidget(TForm* Form) : TBridge<QWidget>(Form, nullptr, Qt::Window), FForm(Form) {
        setAcceptDrops(true);
    }

protected:
    void closeEvent(QCloseEvent* E) override {
        // The window closes only when CloseRequested agrees; otherwise it stays open.
        if (QtBridge::CloseRequested(FForm))
            E->accept();
        else
            E->ignore();
    }
    void dragEnterEvent(QDragEnterEvent* E) override {
        // Drags are accepted only when the form has a drop handler and at least one local file, so
        // any other drag shows that dropping isn't allowed.
        if (FForm->OnDropFiles && !LocalFiles(E->mimeData()).empty()) E->acceptProposedAction();
    }
    void dropEvent(QDropEvent* E) override {
        const std::vector<String> Files = LocalFiles(E->mimeData());
        if (!FForm->OnDropFiles || Files.empty()) return;
        // The drop is accepted before the handler runs, and only when there are files and a
        // handler.
        E->acceptProposedAction();
        FForm->OnDropFiles(FForm, Files);
    }

private:
    TForm* FForm;
};

// The application object of Qt: catches what would otherwise leave an
// event handler, as the last line behind RunHandler.
class TQtApplication : public QApplication {
public:
    TQtApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}
    bool notify(QObject* Receiver, QEvent* Event) override {
        bool Result = false;
        // Every event goes through RunHandler. If delivery doesn't finish, Result stays false.
        RunHandler([&] { Result = QApplication::notify(Receiver, Event); });
        return Result;
    }
};

// Becomes argv[0] of the Qt application.
char GProgramName[] = "scrynex";

}  // namespace

// An exception from std::exception thrown while painting is caught here. It is thrown again from a
// zero-delay timer under RunHandler, after the paint is over. Exceptions of other types are not
// caught.
void RunPaintHandler(const std::function<void()>& Handler) {
    try {
        Handler();
    } catch (const std::exception&) {
        const std::exception_ptr Failure = std::current_exception();
        QTimer::singleShot(
            0, [Failure] { RunHandler([Failure] { std::rethrow_exception(Failure); }); });
    }
}

// -------------------------------------------------------------------- TForm

void TForm::CreateNative() {
    FWidget = new TFormWidget(this);
    // Auto-fill has Qt paint the background in the palette's Window colour, which UpdateColor
    // sets.
    FWidget->setAutoFillBackground(true);
    UpdateColor();
}

void TForm::CaptionChanged() { FWidget->setWindowTitle(ToQString(FCaption)); }

void TForm::IconChanged() {
    FWidget->setWindowIcon(QIcon(QPixmap::fromImage(QtBridge::Image(Icon))));
}

void TForm::ModalResultChanged() {
    // Quits only when a result has been set and ShowModal's loop is running.
    if (FModalResult != mrNone && FModalLoop) FModalLoop->quit();
}

int TForm::GetLeft() const { return FWidget->x(); }
int TForm::GetTop() const { return FWidget->y(); }
// The frame includes the title bar and border, so this reads larger than the client size set in
// UpdateBounds.
int TForm::GetWidth() const { return FWidget->frameGeometry().width(); }
int TForm::GetHeight() const { return FWidget->frameGeometry().height(); }

void TForm::UpdateBounds() {
    // Left and Top place the outer window; the size is the client area's.
    FWidget->move(FLeft, FTop);
    // A sizeable form is just resized; any other border style fixes the size so the user can't
    // change it.
    if (FBorderStyle == bsSizeable)
        FWidget->resize(FClientWidth, FClientHeight);
    else
        FWidget->setFixedSize(FClientWidth, FClientHeight);
    // The stored size is the client size, not the frame size.
    FWidth = FClientWidth;
    FHeight = FClientHeight;
    Realign();
}

void TForm::UpdateWindowFlags() {
    Qt::WindowFlags F = Qt::Window;
    if (FBorderStyle == bsDialog) {
        // A dialog gets a title bar, plus a close button only with biSystemMenu; it never gets
        // minimize or maximize buttons.
        F = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (FBorderIcons & biSystemMenu) F |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    } else {
        F |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (FBorderIcons & biSystemMenu) F |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (FBorderIcons & biMinimize) F |= Qt::WindowMinimizeButtonHint;
        // Maximize is offered only for sizeable forms.
        if ((FBorderIcons & biMaximize) && FBorderStyle == bsSizeable)
            F |= Qt::WindowMaximizeButtonHint;
    }
    // Qt hides a visible widget when its window flags change, so the form is shown again
    // afterwards.
    const bool WasVisible = FWidget->isVisible();
    FWidget->setWindowFlags(F);
    UpdateBounds();
    if (WasVisible) FWidget->show();
}

void TForm::Paint(QPainter& Painter) { Painter.fillRect(FWidget->rect(), ToQColor(FColor)); }

void TForm::AfterConstruction() {
    if (OnCreate) RunHandler([this] { OnCreate(this); });
}

void TForm::MoveTo(int X, int Y) { FWidget->move(X, Y); }

void TForm::ScreenSize(int& AWidth, int& AHeight) {
    const QRect S = QGuiApplication::primaryScreen()->geometry();
    AWidth = S.width();
    AHeight = S.height();
}

void TForm::Show() {
    PlaceBeforeShow();
    FWidget->show();
    FWidget->raise();
    FWidget->activateWindow();
}

void TForm::Hide() { FWidget->hide(); }

bool TForm::Showing() const { return FWidget->isVisible(); }

TModalResult TForm::ShowModal() {
    PlaceBeforeShow();
    FModal = true;
    FModalResult = mrNone;
    FWidget->setWindowModality(Qt::ApplicationModal);
    FWidget->show();
    FWidget->activateWindow();
    QEventLoop Loop;
    FModalLoop = &Loop;
    while (FModalResult == mrNone) Loop.exec();
    FModalLoop = nullptr;
    TCloseAction Action = caHide;
    // OnClose runs once the loop has ended, before the window hides, with caHide as the preset
    // action.
    if (OnClose) RunHandler([&] { OnClose(this, Action); });
    FWidget->hide();
    FWidget->setWindowModality(Qt::NonModal);
    FModal = false;
    return FModalResult;
}

bool TForm::CloseShownWindow() {
    // A hidden form answers false and gets no close event.
    if (!FWidget->isVisible()) return false;
    FWidget->close();
    return true;
}

// ------------------------------------------------------------- TApplication

TApplication::TApplication(TComponent* AOwner)
    : TComponent(AOwner),
      Title([this] { return FTitle; },
            [this](const String& S) {
                FTitle = S;
                // The title also becomes Qt's application name.
                QCoreApplication::setApplicationName(ToQString(S));
            }) {}

TApplication::~TApplication() { Finalize(); }

void TApplication::Finalize() {
    // The forms go before the Qt application they live in.
    while (!FForms.empty()) delete FForms.back();
    FNativeApp.reset();
}

namespace {

// The options Qt itself takes (its application classes and its X11
// platform), as for every Qt program, and whether each is followed by a
// value.
struct QtOption {
    std::string_view Name;
    bool TakesValue;
};
// TakesValue says whether the option uses a value: after '=' or as the next argument.
constexpr QtOption QtOptions[] = {
    {"cmap", false},         {"display", true},
    {"dograb", false},       {"geometry", true},
    {"icon", true},          {"name", true},
    {"ncols", true},         {"nograb", false},
    {"platform", true},      {"platformpluginpath", true},
    {"platformtheme", true}, {"plugin", true},
    {"qmljsdebugger", true}, {"qwindowgeometry", true},
    {"qwindowicon", true},   {"qwindowtitle", true},
    {"reverse", false},      {"session", true},
    {"style", true},         {"stylesheet", true},
    {"sync", false},         {"testability", false},
    {"title", true},         {"visual", true},
    {"widgetcount", false},
};

// Exact names only, checked one by one; an unknown name gives null.
const QtOption* FindQtOption(std::string_view Name) {
    for (const QtOption& O : QtOptions)
        if (O.Name == Name) return &O;
    return nullptr;
}

// The command line Qt is started with: the program name and Qt's options.
// QApplication keeps argc and argv for its whole life: they are set once,
// when it is made, and never touched again.
std::vector<std::string> GQtArguments;
// Pointers into the strings of GQtArguments, with a null at the end.
std::vector<char*> GQtArgv;
int GQtArgc = 0;

// Moves Qt's options ("-style fusion", "--style=fusion") from Args into
// QtArgs, as "-style" "fusion"; "--" ends the options.
void TakeQtOptions(std::vector<std::string>& Args, std::vector<std::string>& QtArgs) {
    std::vector<std::string> Rest;
    for (std::size_t I = 0; I < Args.size(); ++I) {
        const std::string& Arg = Args[I];
        if (Arg == "--") {
            // "--" and everything after it go to the program unchanged, the "--" itself included.
            Rest.insert(Rest.end(), Args.begin() + static_cast<std::ptrdiff_t>(I), Args.end());
            break;
        }
        std::string_view Name(Arg);
        // A lone "-" and arguments that don't start with '-' are the program's.
        if (Name.size() < 2 || Name[0] != '-') {
            Rest.push_back(Arg);
            continue;
        }
        // One or two leading dashes are accepted alike.
        Name.remove_prefix(Name.substr(0, 2) == "--" ? 2 : 1);
        const std::size_t Eq = Name.find('=');
        const QtOption* Option = FindQtOption(Name.substr(0, Eq));
        // Unknown options, and "=value" given to an option that takes none, stay with the program.
        if (Option == nullptr || (Eq != std::string_view::npos && !Option->TakesValue)) {
            Rest.push_back(Arg);
            continue;
        }
        // "--style=fusion" and "-style fusion" both give "-style" "fusion". A trailing "-style"
        // with nothing after it gives "-style" alone.
        QtArgs.push_back("-" + std::string(Name.substr(0, Eq)));
        if (Eq != std::string_view::npos)
            QtArgs.emplace_back(Name.substr(Eq + 1));
        else if (Option->TakesValue && I + 1 < Args.size())
            QtArgs.push_back(Args[++I]);
    }
    Args = std::move(Rest);
}

// The program's options, answered before there is a display to connect to:
// help and version on standard output, an unknown option on standard error.
// Qt's own options go to Qt, and the files named are the program's business:
// they are the arguments it sees from then on. Answers the arguments for
// Qt: the program's name, then Qt's options.
std::vector<std::string> CheckCommandLine() {
    std::vector<std::string> Args = SystemCommandLine::ProgramArguments();
    // Qt's arguments begin with the program name, as argv[0].
    std::vector<std::string> QtArgs{GProgramName};
    TakeQtOptions(Args, QtArgs);
    CommandLineOptions::TAnswer Answer = CommandLineOptions::Check(Args);
    if (Answer.Request != CommandLineOptions::TRequest::Start) {
        // A refusal is printed on standard error, and help or version on standard output. Each
        // then exits with the answer's status.
        std::FILE* To = Answer.Request == CommandLineOptions::TRequest::Refuse ? stderr : stdout;
        std::fprintf(To, "%s\n", Answer.Text.c_str());
        std::exit(Answer.ExitStatus());
    }
    // What remains, the files named, becomes the program's arguments from here on.
    SystemCommandLine::SetProgramArguments(std::move(Answer.Files));
    return QtArgs;
}

}  // namespace

void TApplication::Initialize() {
    std::vector<std::string> QtArgs = CheckCommandLine();
    // Only one Qt application is ever made: a second Initialize still checks the command line but
    // keeps the existing application.
    if (!QCoreApplication::instance()) {
        GQtArguments = std::move(QtArgs);
        GQtArgv.clear();
        // The pointers go to the global strings, which stay in place; Argc leaves out the closing
        // null.
        for (std::string& Arg : GQtArguments) GQtArgv.push_back(Arg.data());
        GQtArgv.push_back(nullptr);
        GQtArgc = static_cast<int>(GQtArguments.size());
        FNativeApp = std::make_unique<TQtApplication>(GQtArgc, GQtArgv.data());
    }
    // Closing the last window doesn't quit; the program ends through Terminate or when Run's loop
    // returns.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TApplication::Run() {
    // A form that terminated during start-up is never shown. Showing the main form can terminate
    // too, and then Qt's loop is skipped.
    if (FMainForm && !FTerminated) {
        FMainForm->Show();
        if (!FTerminated) QApplication::exec();
    }
    Finalize();
}

void TApplication::Terminate() {
    FTerminated = true;
    // Every form is asked to end its modal state before Qt's event loop is told to exit with
    // status 0.
    for (TForm* F : FForms) F->EndModal();
    QCoreApplication::exit(0);
}
