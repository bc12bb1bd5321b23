// Strings, exceptions and path functions of the platform layer.
//
// Program code works, as on the system it was written for, with 8-bit
// Windows-1252 strings and "\" between folder names. On Linux this layer is
// where that meets the kernel: ToSystemPath turns such a path into the UTF-8,
// "/"-separated path the kernel takes, FromSystemPath turns a Linux path back.
// On Windows program paths are the system's own: 8-bit text in the ANSI code
// page, handed to the "A" functions as they are (ToSystemPath leaves them
// alone, FromSystemPath only turns "/" into "\").
// Free of any GUI, so the archive reader builds and tests without it.
#pragma once

#ifdef _WIN32
// Every unit sees the same Windows macros (the build defines NOMINMAX).
#include <windows.h>
#endif

#include <cstdint>
#include <exception>
#include <string>

using String = std::string;  // 8-bit text in Windows-1252, any byte value allowed

// The platform's base exception: its message is the text the user sees.
class Exception : public std::exception {
public:
    explicit Exception(String Msg) : FMessage(std::move(Msg)) {}
    const String& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    String FMessage;
};

// The lower layers' own failures; their texts are German (Windows-1252).
class EStreamError : public Exception {
    using Exception::Exception;
};
class EReadError : public EStreamError {
    using EStreamError::EStreamError;
};  // "Stream-Read-Fehler"
class EWriteError : public EStreamError {
    using EStreamError::EStreamError;
};  // "Stream-Write-Fehler"
class EFOpenError : public EStreamError {
    using EStreamError::EStreamError;
};  // "Datei %s kann nicht geöffnet werden"
class EFCreateError : public EStreamError {
    using EStreamError::EStreamError;
};  // "Datei %s kann nicht erstellt werden"
class ERangeError : public Exception {
    using Exception::Exception;
};  // "Fehler bei Bereichsprüfung"
class EInOutError : public Exception {
    using Exception::Exception;
};  // "Das Verzeichnis kann nicht erstellt werden"
class EIniFileException : public Exception {
    using Exception::Exception;
};  // "In %s kann nicht geschrieben werden"
class EListError : public Exception {
    using Exception::Exception;
};  // "Listenindex überschreitet das Maximum (%d)"

// The German texts above, as Windows-1252 strings.
namespace SysConst {
extern const char* const SReadError;
extern const char* const SWriteError;
extern const char* const SFOpenError;    // with one %s: the path as given
extern const char* const SFCreateError;  // with one %s: the path as given
extern const char* const SRangeError;
extern const char* const SOutOfMemory;
extern const char* const SCannotCreateDir;
extern const char* const SIniFileWriteError;  // with one %s: the file name
extern const char* const SListIndexError;     // with one %d: the index
}  // namespace SysConst

// Formats a message with exactly one %s replaced by the program path Arg, in
// the form the system shows paths in: on Linux with "/" between folders, on
// Windows as it is.
String FmtPath(const char* Format, const String& Arg);
// Formats a message with exactly one %d replaced by Value in decimal.
String FmtInt(const char* Format, std::int64_t Value);

// Folder part: everything up to and including the last "\" or ":"; empty when
// there is neither. "/" is not a split point.
String ExtractFilePath(const String& FileName);
// File part: what follows the last "\" or ":".
String ExtractFileName(const String& FileName);

// Creates every missing folder of Dir, outermost first. A trailing "\" is
// dropped first; an empty Dir raises EInOutError (SCannotCreateDir). A folder
// that cannot be created is not reported. Dir is a folder the user named, as
// FolderToSystemPath takes it; on Linux "/" divides its folders as "\" does.
void ForceDirectories(const String& Dir);

// The system path of a folder the user named. As ToSystemPath; on Linux a
// leading "~" alone or before "\" or "/" is also the home folder ($HOME).
std::string FolderToSystemPath(const String& Dir);

// Windows-1252 <-> UTF-8.
std::string AnsiToUtf8(const String& S);
String Utf8ToAnsi(const std::string& S);  // characters outside Windows-1252 become "?"

// Program path (Windows-1252, "\" and "/" both separate folders) to a Linux
// path (UTF-8, "/" only), and back (a Linux path with "/" turned into "\").
// On Windows the program path is the system path already; the way back turns
// "/" into "\".
std::string ToSystemPath(const String& Path);
String FromSystemPath(const std::string& Path);

// Full path of the running program, as FromSystemPath gives it.
String ProgramFileName();

// The program's command line. ParamStr(0) is the program's full path (as
// ProgramFileName), ParamStr(1) to ParamStr(ParamCount()) its arguments as
// typed (in Windows-1252); beyond that, an empty string.
int ParamCount();
String ParamStr(int Index);

// The full path of FileName (a program path), taken from the current folder
// when it is relative; "." and ".." are resolved by name.
String ExpandFileName(const String& FileName);
