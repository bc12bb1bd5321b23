// The open-file dialog and the message boxes.
#pragma once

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

// Shows a modal message box with one OK button, centred on the screen.
void ShowMessageBox(const String& Text, const String& Caption, TMsgDlgType Kind);
