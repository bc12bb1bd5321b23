// Initialisation files ("[Section]" and "Key=Value" lines), with the
// behaviour of the Windows profile-string functions: names compare without
// regard to case, writes reach the file at once and leave every other line
// as it was, byte for byte.
//
// On Linux, a settings file in the program's own folder is kept per user
// instead when the program is installed (its folder lies below /usr) or the
// user may not write there, as Windows does for such programs: reads and
// writes go to
// $XDG_CONFIG_HOME/<program name>/<file name> (~/.config when the variable
// is unset), and that copy, once it exists, is the one read. Its first write
// starts from the file beside the program, so that file's other lines stay.
// Where the file is kept is decided once, at the object's first read or write.
// A settings file that is not a regular file (a FIFO, a device) or is larger
// than any settings file would be is read as missing and is not written.
// On Windows the profile functions do the reading and writing, and the same
// per-user copy lives in %APPDATA%\<Program>\<file name>; a program installed
// under Program Files keeps it there even when it may write beside itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Classes.h"

class TIniFile : public TObject {
public:
    explicit TIniFile(const String& FileName);  // a program path; nothing is read yet
    // As above, with ProgramFile in place of the running program: settings
    // files in its folder are the ones kept per user when that folder does
    // not take them.
    TIniFile(const String& FileName, const String& ProgramFile);

    String ReadString(const String& Section, const String& Ident, const String& Default);
    std::int32_t ReadInteger(const String& Section, const String& Ident, std::int32_t Default);
    // Raise EIniFileException ("In %s kann nicht geschrieben werden") when
    // the file cannot be written; the name is that of the file that failed.
    void WriteString(const String& Section, const String& Ident, const String& Value);
    void WriteInteger(const String& Section, const String& Ident, std::int32_t Value);

    const String& FileName() const { return FFileName; }

private:
    // The Linux path of the per-user copy, or empty while the file itself
    // is used; found on first use.
    const std::string& UserCopyPath();

    String FFileName;
    String FProgramFile;
    std::optional<std::string> FUserCopy;
};
