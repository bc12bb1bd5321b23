// The shipped programs' side of DialogSeams.h: the user answers every dialog.
#include "DialogSeams.h"

bool TestSeams::TakeMessageBox(const String&, const String&, TMsgDlgType) { return false; }
std::optional<bool> TestSeams::AnswerOpenDialog(TOpenDialog&) { return std::nullopt; }
