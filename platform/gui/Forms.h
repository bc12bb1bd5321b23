// Forms and the application object with its message loop and its default
// exception box.
#pragma once

#include <memory>
#include <vector>

#include "Controls.h"

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TBorderIconBit { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = int;
enum TPosition { poDesigned, poScreenCenter, poMainFormCenter };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
// Files dropped on a form from the desktop: the local files among them, as
// program paths, in the order given; never empty.
using TDropFilesEvent = std::function<void(TObject* Sender, const std::vector<String>& Files)>;
using TModalResult = int;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    TProperty<String> Caption;
    TProperty<int> ClientWidth, ClientHeight;
    TProperty<TBorderStyle> BorderStyle;
    TProperty<TBorderIcons> BorderIcons;
    TProperty<TPosition> Position;
    TProperty<TModalResult> ModalResult;
    // The window icon.
    TOwned<TBitmap> Icon;

    TNotifyEvent OnCreate;
    TCloseEvent OnClose;
    // While set, the form takes files dropped on it; drops that carry no
    // local file are refused.
    TDropFilesEvent OnDropFiles;

    void Show();
    void Hide();
    // Shows the form modal to the whole application; returns when
    // ModalResult is set (Close sets mrCancel).
    TModalResult ShowModal();
    // Runs OnClose; unless it answers caNone the form hides, and the main
    // form's close ends the application.
    void Close();
    bool Showing() const;

    // Ends a modal showing with mrCancel.
    void EndModal();
    // Runs OnCreate; the application calls it once the form is constructed.
    void AfterConstruction();

protected:
    int GetLeft() const override;
    int GetTop() const override;
    int GetWidth() const override;
    int GetHeight() const override;
    void UpdateBounds() override;

private:
    // Makes the form's native window. The others show a new caption and icon
    // on it, and a modal result ends the modal loop.
    void CreateNative();
    void CaptionChanged();
    void IconChanged();
    void ModalResultChanged();
    bool SelfPainted() const override { return true; }
    void Paint(TNativePainter& Painter) override;
    bool CloseRequested();  // false: the close is refused
    // Asks the shown window to close, as its close box does; false when the
    // window is not shown.
    bool CloseShownWindow();
    void UpdateWindowFlags();
    void PlaceBeforeShow();
    // Moves the outer window's top-left corner; the size of the screen.
    void MoveTo(int X, int Y);
    static void ScreenSize(int& AWidth, int& AHeight);
    String FCaption;
    int FClientWidth = 0, FClientHeight = 0;
    TBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TPosition FPosition = poDesigned;
    bool FPlaced = false;
    bool FModal = false;
    TModalResult FModalResult = mrNone;
    TNativeEventLoop* FModalLoop = nullptr;
    friend TNativeBridge;
};

// The message box flags the program uses. On Windows they are the macros of
// <windows.h> (through Native.h), with the same values.
#ifndef _WIN32
inline constexpr int MB_OK = 0x00;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONWARNING = 0x30;
inline constexpr int MB_ICONINFORMATION = 0x40;
inline constexpr int MB_ICONMASK = 0xF0;  // the bits that choose the icon
inline constexpr int IDOK = 1;
#endif

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // Shown on the taskbar and as the caption of the default error box.
    TProperty<String> Title;
    TForm* MainForm() const { return FMainForm; }

    // Answers the command line's --help and --version (on Linux on standard
    // output, on Windows in a message box) and ends the program; an unknown
    // option ends it with the usage and exit status 1. Then creates the
    // native application unless one exists. The files named on the command line are left to the
    // program (ParamCount, ParamStr).
    void Initialize();
    // Creates a form owned by the application; the first one becomes the
    // main form. OnCreate runs before the form is first shown.
    template <class T>
    void CreateForm(T*& Reference) {
        T* Form = new T(this);
        Reference = Form;
        FForms.push_back(Form);
        if (!FMainForm) FMainForm = Form;
        Form->AfterConstruction();
    }
    // Shows the main form and runs the message loop until it closes; then
    // finalizes.
    void Run();
    // Destroys the forms, then the native application if Initialize made it.
    void Finalize();
    // Whether no form and no native application of Initialize's is left.
    bool Finalized() const { return FForms.empty() && !FNativeApp; }
    void Terminate();

    // The default exception box: the title as caption, the message with the
    // period rule, an error icon and one OK button.
    void ShowException(const Exception& E);
    void HandleException(const Exception& E);
    // A modal box with caption and message; Flags as MB_*.
    int MessageBox(const String& Text, const String& Caption, int Flags);

private:
    // Forgets a form that is being destroyed.
    void FormDestroyed(TForm* Form);
    friend class TForm;
    String FTitle;
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    std::vector<TForm*> FForms;
    std::unique_ptr<TNativeApplication> FNativeApp;
};

extern TApplication* Application;

// The text of the default exception box: "." appended when the message
// ends in a character whose code is above that of ".".
String ExceptionBoxText(const String& Message);
