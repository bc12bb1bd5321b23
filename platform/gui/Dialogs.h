// The open-file dialog and the message boxes, with hooks through which tests
// answer them instead of a person.
#pragma once

#include <functional>

#include "Classes.h"
#include "Native.h"  // <windows.h> on Windows: MessageBox is a macro there

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TOpenOptionBit { ofHideReadOnly = 1, ofEnableSizing = 2, ofFileMustExist = 4 };
using TOpenOptions = int;

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner);

    String Filter;      // "Description|pattern" pairs separated by "|"
    String DefaultExt;  // without the dot
    String Title;       // empty: the system's own title
    String FileName;    // a program path; changes only when the user confirms
    TOpenOptions Options = ofHideReadOnly | ofEnableSizing;

    // Shows the dialog modally, opened at FileName; true when the user
    // confirmed a file, which FileName then names.
    bool Execute();
};

// What a message box shows.
struct TMessageBoxShown {
    String Caption;
    String Text;
    TMsgDlgType Kind;
};

// Shows a modal message box with one OK button, centred on the screen.
void ShowMessageBox(const String& Text, const String& Caption, TMsgDlgType Kind);

namespace DialogHooks {
// When set, message boxes are handed to it instead of being shown.
extern std::function<void(const TMessageBoxShown&)> MessageBox;
// When set, it answers the open dialog in place of the user: it may set
// the dialog's FileName and answers true for OK, false for Cancel.
extern std::function<bool(TOpenDialog&)> OpenDialog;
}  // namespace DialogHooks
