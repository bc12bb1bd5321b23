// Initialisation files. Every call works on the file itself: a read loads
// and scans the whole file, a write loads it, changes one line (or adds one
// or two) and replaces the whole file. The three jobs live apart: IniText
// holds the file's text, ReplaceFile writes it back crash-safe, UserCopy
// decides where the file is kept.
#include "IniFiles.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "IniText.h"
#include "ReplaceFile.h"
#include "UserCopy.h"

using PosixIni::IniText;
using PosixIni::LoadFile;
using PosixIni::LoadState;

namespace {

constexpr std::size_t MaxValueLength = 2047;  // what one ReadString answers at most

}  // namespace

const std::string& TIniFile::UserCopyPath() {
    if (!FUserCopy)
        FUserCopy = PosixIni::UserCopy(ToSystemPath(FFileName), ToSystemPath(FProgramFile));
    return *FUserCopy;
}

String TIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
    // The per-user copy when there is one, else the file itself. A file that
    // is not a regular file counts as missing.
    const std::string Path = ToSystemPath(FFileName);
    const std::string& User = UserCopyPath();
    std::string Data;
    LoadState State = LoadFile(User.empty() ? Path : User, Data);
    if (!User.empty() && (State == LoadState::Missing || State == LoadState::NotAFile))
        State = LoadFile(Path, Data);

    String Result = Default;
    if (State == LoadState::Loaded) {
        if (std::optional<String> Value = IniText(Data).Value(Section, Ident))
            Result = std::move(*Value);
    }
    if (Result.size() > MaxValueLength) Result.resize(MaxValueLength);
    return Result;
}

void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
    const std::string Path = ToSystemPath(FFileName);
    const std::string& User = UserCopyPath();
    const std::string& Target = User.empty() ? Path : User;
    const String ShownName = User.empty() ? FFileName : FromSystemPath(User);

    IniText Text;
    std::string Data;
    const LoadState State = LoadFile(Target, Data);
    if (State == LoadState::Loaded) {
        Text = IniText(Data);
    } else if (State != LoadState::Missing) {
        // The file is there but cannot be read, or is no regular file:
        // rewriting it would lose it.
        throw EIniFileException(FmtPath(SysConst::SIniFileWriteError, ShownName));
    } else if (!User.empty()) {
        // The first write of the per-user copy starts from the file beside
        // the program, if that can be read.
        if (LoadFile(Path, Data) == LoadState::Loaded) Text = IniText(Data);
        PosixIni::MakeFoldersFor(User);
    }

    Text.SetValue(Section, Ident, Value);
    if (!PosixIni::ReplaceFile(Target, Text.Data()))
        throw EIniFileException(FmtPath(SysConst::SIniFileWriteError, ShownName));
}
