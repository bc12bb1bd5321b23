// What the platform layer's strings and paths are on every system: the
// German texts, message formatting, and splitting a path into folder and file.
#include "SysUtils.h"

namespace SysConst {
const char* const SReadError = "Stream-Read-Fehler";
const char* const SWriteError = "Stream-Write-Fehler";
const char* const SFOpenError =
    "Datei %s kann nicht ge\xF6"
    "ffnet werden";
const char* const SFCreateError = "Datei %s kann nicht erstellt werden";
const char* const SRangeError =
    "Fehler bei Bereichspr\xFC"
    "fung";
const char* const SOutOfMemory = "Zu wenig Arbeitsspeicher";
const char* const SCannotCreateDir = "Das Verzeichnis kann nicht erstellt werden";
const char* const SIniFileWriteError = "In %s kann nicht geschrieben werden";
const char* const SListIndexError =
    "Listenindex \xFC"
    "berschreitet das Maximum (%d)";
}  // namespace SysConst

String FmtPath(const char* Format, const String& Arg) {
    String Shown = Arg;
#ifndef _WIN32
    // A program path shows "/" between folders, as the system writes it.
    for (char& C : Shown)
        if (C == '\\') C = '/';
#endif
    String Result(Format);
    const auto At = Result.find("%s");
    if (At != String::npos) Result.replace(At, 2, Shown);
    return Result;
}

String FmtInt(const char* Format, std::int64_t Value) {
    String Result(Format);
    const auto At = Result.find("%d");
    if (At != String::npos) Result.replace(At, 2, std::to_string(Value));
    return Result;
}

namespace {

bool IsPathDelimiter(char C) { return C == '\\' || C == ':'; }

std::size_t SplitPoint(const String& FileName) {
    for (std::size_t I = FileName.size(); I > 0; --I)
        if (IsPathDelimiter(FileName[I - 1])) return I;
    return 0;
}

}  // namespace

String ExtractFilePath(const String& FileName) { return FileName.substr(0, SplitPoint(FileName)); }

String ExtractFileName(const String& FileName) { return FileName.substr(SplitPoint(FileName)); }
