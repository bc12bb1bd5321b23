// Where a test program may answer the layer's dialogs in place of the user.
// Test programs link testing/DialogHooks.cpp, which answers from what a test
// has set through DialogHooks.h; the shipped programs link
// shipped/NoTestHooks.cpp, where the user always answers.
#pragma once

#include <optional>

#include "Dialogs.h"

namespace TestSeams {

// True when a test took the message box, which is then not shown.
bool TakeMessageBox(const String& Caption, const String& Text, TMsgDlgType Kind);
// A test's answer to the open dialog (it may have set the dialog's
// FileName); none when the user is to answer.
std::optional<bool> AnswerOpenDialog(TOpenDialog& Dialog);

}  // namespace TestSeams
