// The test programs' side of DialogSeams.h: dialogs are answered by what a
// test has set through DialogHooks.h, and by the user otherwise.
#include "DialogHooks.h"

#include "DialogSeams.h"

namespace DialogHooks {
std::function<void(const TMessageBoxShown&)> MessageBox;
std::function<bool(TOpenDialog&)> OpenDialog;
}  // namespace DialogHooks

bool TestSeams::TakeMessageBox(const String& Caption, const String& Text, TMsgDlgType Kind) {
    if (!DialogHooks::MessageBox) return false;
    DialogHooks::MessageBox(TMessageBoxShown{Caption, Text, Kind});
    return true;
}

std::optional<bool> TestSeams::AnswerOpenDialog(TOpenDialog& Dialog) {
    if (!DialogHooks::OpenDialog) return std::nullopt;
    return DialogHooks::OpenDialog(Dialog);
}
