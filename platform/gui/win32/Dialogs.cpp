#include "Dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "DialogSeams.h"

void ShowMessageBox(const String& Text, const String& Caption, TMsgDlgType Kind) {
    if (TestSeams::TakeMessageBox(Caption, Text, Kind)) return;
    UINT Icon = 0;
    switch (Kind) {
        case mtError:
            Icon = MB_ICONERROR;
            break;
        case mtWarning:
            Icon = MB_ICONWARNING;
            break;
        case mtInformation:
            Icon = MB_ICONINFORMATION;
            break;
        case mtConfirmation:
            Icon = MB_ICONQUESTION;
            break;
        default:
            break;
    }
    // No owner and task-modal: the thread's windows are disabled while the
    // box is up, and the system centres it on the screen. Without an owner
    // nothing hands the activation back when it closes, so the window that
    // was active gets it again here.
    HWND Active = GetActiveWindow();
    MessageBoxA(nullptr, Text.c_str(), Caption.c_str(), MB_OK | MB_TASKMODAL | Icon);
    if (Active && IsWindow(Active)) SetActiveWindow(Active);
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

// "Desc|pat|Desc2|pat2" as the dialog's "Desc\0pat\0Desc2\0pat2\0\0". A
// description without its pattern is dropped.
static std::vector<char> WinFilter(const String& Filter) {
    std::vector<String> Parts;
    size_t Start = 0;
    for (;;) {
        const size_t Bar = Filter.find('|', Start);
        Parts.push_back(Filter.substr(Start, Bar == String::npos ? String::npos : Bar - Start));
        if (Bar == String::npos) break;
        Start = Bar + 1;
    }
    std::vector<char> Result;
    for (size_t I = 0; I + 1 < Parts.size(); I += 2)
        for (const String* S : {&Parts[I], &Parts[I + 1]}) {
            Result.insert(Result.end(), S->begin(), S->end());
            Result.push_back('\0');
        }
    Result.push_back('\0');
    Result.push_back('\0');
    return Result;
}

bool TOpenDialog::Execute() {
    if (const std::optional<bool> Answer = TestSeams::AnswerOpenDialog(*this)) return *Answer;
    const std::vector<char> Filters = WinFilter(Filter);
    std::vector<char> File(32768, '\0');
    const std::string Start = ToSystemPath(FileName);
    OPENFILENAMEA Info{};
    Info.lStructSize = sizeof(Info);
    // Owned by the active window, which stays disabled while the dialog is up.
    Info.hwndOwner = GetActiveWindow();
    Info.lpstrFilter = Filters.data();
    Info.nFilterIndex = 1;
    Info.lpstrFile = File.data();
    Info.nMaxFile = static_cast<DWORD>(File.size());
    Info.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
    Info.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
    // The current directory stays as it is.
    Info.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    if (Options & ofHideReadOnly) Info.Flags |= OFN_HIDEREADONLY;
    if (Options & ofEnableSizing) Info.Flags |= OFN_ENABLESIZING;
    if (Options & ofFileMustExist) Info.Flags |= OFN_FILEMUSTEXIST;
    Start.copy(File.data(), std::min(Start.size(), File.size() - 1));
    BOOL Confirmed = GetOpenFileNameA(&Info);
    if (!Confirmed && CommDlgExtendedError() == FNERR_INVALIDFILENAME) {
        // The old name did not suit the dialog: open it without one.
        File.assign(File.size(), '\0');
        Confirmed = GetOpenFileNameA(&Info);
    }
    if (!Confirmed || File[0] == '\0') return false;
    FileName = FromSystemPath(File.data());
    return true;
}
