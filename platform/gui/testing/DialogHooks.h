// Test access to the layer's dialogs: a test may take the message boxes and
// answer the open dialog in place of the user. Program code does not use
// this.
#pragma once

#include <functional>

#include "Dialogs.h"

// What a message box shows.
struct TMessageBoxShown {
    String Caption;
    String Text;
    TMsgDlgType Kind;
};

namespace DialogHooks {
// When set, message boxes are handed to it instead of being shown.
extern std::function<void(const TMessageBoxShown&)> MessageBox;
// When set, it answers the open dialog in place of the user: it may set
// the dialog's FileName and answers true for OK, false for Cancel.
extern std::function<bool(TOpenDialog&)> OpenDialog;
}  // namespace DialogHooks
