// Initialisation files. Every call works on the file itself: a read loads
// and scans the whole file, a write loads it, changes one line (or adds one
// or two) and writes the whole file back through a temporary file in the
// same folder that is then renamed over the old one, so the settings file is
// either the old one or the new one, never half written. Each line keeps its
// own line end; a new line ends as the file's first line does (CR LF in a
// file that has none).
//
// Text is 8-bit Windows-1252. A file that starts with a UTF-8 byte-order mark
// is read as UTF-8: names and values are converted to Windows-1252 when they
// are looked up, and a write keeps the mark and stores the new names and the
// value as UTF-8, leaving every other line byte for byte as it was.
#include "IniFiles.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t MaxValueLength = 2047;  // what one ReadString answers at most
// A larger file is no settings file: it is read as none and never rewritten.
constexpr std::size_t MaxFileSize = 1 << 20;
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// One line of the file and the bytes that end it ("" for a last line
// without an end).
struct IniLine {
    std::string Text;
    std::string End;
};

// The file's lines, whether it is UTF-8, and how a new line ends.
struct IniText {
    std::vector<IniLine> Lines;
    bool Utf8 = false;
    std::string NewLineEnd = "\r\n";
};

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

std::string_view Trim(std::string_view S) {
    while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
    while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
    return S;
}

// Lower case of a Windows-1252 character: ASCII letters, the accented
// letters of 0xC0-0xDE (except the multiplication sign) and the four pairs
// in 0x80-0x9F.
unsigned char FoldCase(unsigned char C) {
    if (C >= 'A' && C <= 'Z') return static_cast<unsigned char>(C + 32);
    if (C >= 0xC0 && C <= 0xDE && C != 0xD7) return static_cast<unsigned char>(C + 32);
    switch (C) {
        case 0x8A:
            return 0x9A;  // S with caron
        case 0x8C:
            return 0x9C;  // OE
        case 0x8E:
            return 0x9E;  // Z with caron
        case 0x9F:
            return 0xFF;  // Y with diaeresis
        default:
            return C;
    }
}

bool SameName(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (std::size_t I = 0; I < A.size(); ++I)
        if (FoldCase(static_cast<unsigned char>(A[I])) !=
            FoldCase(static_cast<unsigned char>(B[I])))
            return false;
    return true;
}

// How loading a settings file went.
enum class LoadState {
    Loaded,
    Missing,     // no file of that name
    NotAFile,    // not a regular file (a FIFO, a device, a folder), or too large
    Unreadable,  // there, but it cannot be read
};

// The whole file at the Linux path Path into Data. The file is opened
// without blocking, so a FIFO or a device answers at once, and it is read
// only when the descriptor shows a regular file of at most MaxFileSize bytes.
LoadState LoadFile(const std::string& Path, std::string& Data) {
    Data.clear();
    const int Fd = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Fd < 0) return errno == ENOENT ? LoadState::Missing : LoadState::Unreadable;
    struct stat St;
    LoadState State = LoadState::Loaded;
    if (::fstat(Fd, &St) != 0)
        State = LoadState::Unreadable;
    else if (!S_ISREG(St.st_mode) || static_cast<std::size_t>(St.st_size) > MaxFileSize)
        State = LoadState::NotAFile;
    char Buffer[8192];
    while (State == LoadState::Loaded) {
        const ssize_t N = ::read(Fd, Buffer, sizeof Buffer);
        if (N > 0) {
            Data.append(Buffer, static_cast<std::size_t>(N));
            // A file that grew past the limit since fstat counts as too large.
            if (Data.size() > MaxFileSize) State = LoadState::NotAFile;
        } else if (N == 0) {
            break;
        } else if (errno != EINTR) {
            State = LoadState::Unreadable;
        }
    }
    ::close(Fd);
    if (State != LoadState::Loaded) Data.clear();
    return State;
}

// Splits at CR LF, LF or a lone CR.
IniText SplitLines(std::string_view Data) {
    IniText Text;
    if (Data.substr(0, Utf8Bom.size()) == Utf8Bom) {
        Text.Utf8 = true;
        Data.remove_prefix(Utf8Bom.size());
    }
    std::size_t Start = 0;
    for (std::size_t I = 0; I < Data.size(); ++I) {
        if (Data[I] != '\r' && Data[I] != '\n') continue;
        const std::size_t EndLength =
            Data[I] == '\r' && I + 1 < Data.size() && Data[I + 1] == '\n' ? 2 : 1;
        Text.Lines.push_back(
            {std::string(Data.substr(Start, I - Start)), std::string(Data.substr(I, EndLength))});
        if (Text.Lines.size() == 1) Text.NewLineEnd = Text.Lines.back().End;
        I += EndLength - 1;
        Start = I + 1;
    }
    if (Start < Data.size()) Text.Lines.push_back({std::string(Data.substr(Start)), ""});
    return Text;
}

std::string JoinLines(const IniText& Text) {
    std::string Data = Text.Utf8 ? std::string(Utf8Bom) : std::string();
    for (const IniLine& Line : Text.Lines) Data += Line.Text + Line.End;
    return Data;
}

// What one line is, with its name and value in the file's own encoding.
enum class LineKind { Other, Section, Entry };

struct ParsedLine {
    LineKind Kind = LineKind::Other;
    std::string_view Name;   // section name or key, trimmed
    std::string_view Value;  // the entry's value, trimmed
};

ParsedLine ParseLine(std::string_view Line) {
    ParsedLine P;
    const std::string_view T = Trim(Line);
    if (T.empty() || T.front() == ';') return P;
    if (T.front() == '[') {
        const std::size_t Close = T.find(']');
        P.Kind = LineKind::Section;
        P.Name =
            Trim(T.substr(1, Close == std::string_view::npos ? std::string_view::npos : Close - 1));
        return P;
    }
    const std::size_t Eq = T.find('=');
    if (Eq == std::string_view::npos) return P;
    P.Kind = LineKind::Entry;
    P.Name = Trim(T.substr(0, Eq));
    P.Value = Trim(T.substr(Eq + 1));
    return P;
}

// Where a key lives in the lines: the section header's line, the key's line,
// and the line after which a new key of the section goes.
struct Location {
    std::optional<std::size_t> Section;
    std::optional<std::size_t> Entry;
    std::size_t LastInSection = 0;
};

Location Find(const IniText& Text, const String& Section, const String& Ident) {
    // Names from the caller are Windows-1252; the file's names are compared
    // in Windows-1252 too.
    auto Decoded = [&Text](std::string_view S) -> std::string {
        return Text.Utf8 ? Utf8ToAnsi(std::string(S)) : std::string(S);
    };
    const std::string_view WantSection = Trim(Section);
    const std::string_view WantIdent = Trim(Ident);
    Location L;
    for (std::size_t I = 0; I < Text.Lines.size(); ++I) {
        const ParsedLine P = ParseLine(Text.Lines[I].Text);
        if (!L.Section) {
            if (P.Kind == LineKind::Section && SameName(Decoded(P.Name), WantSection)) {
                L.Section = I;
                L.LastInSection = I;
            }
            continue;
        }
        if (P.Kind == LineKind::Section) break;  // the section ends here
        if (Trim(Text.Lines[I].Text).empty()) continue;
        L.LastInSection = I;
        if (P.Kind == LineKind::Entry && SameName(Decoded(P.Name), WantIdent)) {
            L.Entry = I;
            return L;
        }
    }
    return L;
}

// Writes all of Data to Fd and syncs it; answers false when any step fails.
bool WriteAll(int Fd, const std::string& Data) {
    std::size_t Done = 0;
    while (Done < Data.size()) {
        const ssize_t N = ::write(Fd, Data.data() + Done, Data.size() - Done);
        if (N > 0)
            Done += static_cast<std::size_t>(N);
        else if (N < 0 && errno == EINTR)
            continue;
        else
            return false;
    }
    return ::fsync(Fd) == 0;
}

// Rewrites an existing file in place, as the profile functions do; for a
// writable file in a folder where no new file can be made.
bool RewriteInPlace(const std::string& Path, const std::string& Data) {
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Fd < 0) return false;
    struct stat St;
    const bool Ok = ::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode) && ::ftruncate(Fd, 0) == 0 &&
                    WriteAll(Fd, Data);
    return ::close(Fd) == 0 && Ok;
}

// Writes Data to a new file beside Path and renames it over Path, so that a
// failure leaves Path as it was. Where the folder takes no new file, an
// existing Path is rewritten in place instead. Answers false on failure.
bool ReplaceFile(const std::string& Path, const std::string& Data) {
    mode_t Mode = 0666;  // a new file gets the usual rights, less the umask
    bool KeepMode = false;
    struct stat St;
    if (::stat(Path.c_str(), &St) == 0) {
        Mode = St.st_mode & 07777;
        KeepMode = true;
    }

    // Names already taken (left by a crashed writer) are skipped; this many
    // in a row means something else is wrong.
    constexpr int kTempNameAttempts = 100;
    std::string Temp;
    int Fd = -1;
    for (int Attempt = 0; Attempt < kTempNameAttempts && Fd < 0; ++Attempt) {
        Temp = Path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(Attempt);
        Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode);
        if (Fd < 0 && errno != EEXIST) return KeepMode && RewriteInPlace(Path, Data);
    }
    if (Fd < 0) return false;

    bool Ok = (!KeepMode || ::fchmod(Fd, Mode) == 0) && WriteAll(Fd, Data);
    if (::close(Fd) != 0) Ok = false;
    if (Ok && ::rename(Temp.c_str(), Path.c_str()) != 0) Ok = false;
    if (!Ok) ::unlink(Temp.c_str());
    return Ok;
}

// ---- the per-user copy of a settings file beside an installed program

std::string FolderOf(const std::string& Path) {
    const std::size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos) return ".";
    return Slash == 0 ? "/" : Path.substr(0, Slash);
}

std::string NameOf(const std::string& Path) { return Path.substr(Path.rfind('/') + 1); }

bool SameFolder(const std::string& A, const std::string& B) {
    struct stat StA, StB;
    if (::stat(A.c_str(), &StA) == 0 && ::stat(B.c_str(), &StB) == 0)
        return StA.st_dev == StB.st_dev && StA.st_ino == StB.st_ino;
    return A == B;
}

bool MayWrite(const std::string& Path, int Mode) {
    return ::faccessat(AT_FDCWD, Path.c_str(), Mode, AT_EACCESS) == 0;
}

// Whether a write of Path can be done where it is: the folder takes the
// replacement, or the file is there and can be rewritten in place (as
// ReplaceFile does).
bool FolderTakes(const std::string& Path) {
    return MayWrite(FolderOf(Path), W_OK | X_OK) || MayWrite(Path, W_OK);
}

// The user's configuration folder: $XDG_CONFIG_HOME, else $HOME/.config;
// only absolute paths count. Empty when there is none.
std::string ConfigHome() {
    const char* Xdg = std::getenv("XDG_CONFIG_HOME");
    if (Xdg != nullptr && Xdg[0] == '/') return Xdg;
    const char* Home = std::getenv("HOME");
    if (Home != nullptr && Home[0] == '/') return std::string(Home) + "/.config";
    return {};
}

// Whether the program at ProgramPath is installed among the system's
// programs: its folder, links resolved, lies below /usr. Such a program keeps
// no settings beside itself, whatever the user (root too) may write there.
bool Installed(const std::string& ProgramPath) {
    const std::string Folder = FolderOf(ProgramPath);
    char* Real = ::realpath(Folder.c_str(), nullptr);
    const std::string Resolved = Real != nullptr ? Real : Folder;
    std::free(Real);
    return Resolved == "/usr" || Resolved.rfind("/usr/", 0) == 0;
}

// Where the settings file Path of the program ProgramPath (both Linux paths)
// is kept instead: the per-user copy when Path lies in the program's folder
// and the program is installed or that folder does not take the file; empty
// when Path stays where it is.
std::string UserCopy(const std::string& Path, const std::string& ProgramPath) {
    if (ProgramPath.empty() || !SameFolder(FolderOf(Path), FolderOf(ProgramPath)) ||
        (!Installed(ProgramPath) && FolderTakes(Path)))
        return {};
    const std::string Home = ConfigHome();
    std::string Program = NameOf(ProgramPath);
    if (const std::size_t Dot = Program.rfind('.'); Dot != std::string::npos && Dot > 0)
        Program.resize(Dot);
    if (Home.empty() || Program.empty()) return {};
    return Home + "/" + Program + "/" + NameOf(Path);
}

// Makes the missing folders of Dir, readable by the user alone as
// configuration folders are. Failures are left to the write that follows.
void MakeFolders(const std::string& Dir) {
    for (std::size_t End = Dir.find('/', 1);; End = Dir.find('/', End + 1)) {
        ::mkdir(Dir.substr(0, End).c_str(), 0700);
        if (End == std::string::npos) return;
    }
}

}  // namespace

const std::string& TIniFile::UserCopyPath() {
    if (!FUserCopy) FUserCopy = UserCopy(ToSystemPath(FFileName), ToSystemPath(FProgramFile));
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
        const IniText Text = SplitLines(Data);
        const Location L = Find(Text, Section, Ident);
        if (L.Entry) {
            std::string_view Value = ParseLine(Text.Lines[*L.Entry].Text).Value;
            if (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"')
                Value = Value.substr(1, Value.size() - 2);
            Result = Text.Utf8 ? Utf8ToAnsi(std::string(Value)) : String(Value);
        }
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
        Text = SplitLines(Data);
    } else if (State != LoadState::Missing) {
        // The file is there but cannot be read, or is no regular file:
        // rewriting it would lose it.
        throw EIniFileException(FmtPath(SysConst::SIniFileWriteError, ShownName));
    } else if (!User.empty()) {
        // The first write of the per-user copy starts from the file beside
        // the program, if that can be read.
        if (LoadFile(Path, Data) == LoadState::Loaded) Text = SplitLines(Data);
        MakeFolders(FolderOf(User));
    }

    auto Encoded = [&Text](const String& S) -> std::string {
        return Text.Utf8 ? AnsiToUtf8(S) : S;
    };
    auto NewLine = [&Text](std::string Line) { return IniLine{std::move(Line), Text.NewLineEnd}; };
    const Location L = Find(Text, Section, Ident);
    if (L.Entry) {
        // The key keeps its spelling from the file and the line its end;
        // only the value changes.
        IniLine& Line = Text.Lines[*L.Entry];
        Line.Text = std::string(ParseLine(Line.Text).Name) + "=" + Encoded(Value);
    } else if (L.Section) {
        IniLine& Last = Text.Lines[L.LastInSection];
        if (Last.End.empty()) Last.End = Text.NewLineEnd;
        Text.Lines.insert(Text.Lines.begin() + static_cast<std::ptrdiff_t>(L.LastInSection) + 1,
                          NewLine(Encoded(Ident) + "=" + Encoded(Value)));
    } else {
        if (!Text.Lines.empty() && Text.Lines.back().End.empty())
            Text.Lines.back().End = Text.NewLineEnd;
        Text.Lines.push_back(NewLine("[" + Encoded(Section) + "]"));
        Text.Lines.push_back(NewLine(Encoded(Ident) + "=" + Encoded(Value)));
    }

    if (!ReplaceFile(Target, JoinLines(Text)))
        throw EIniFileException(FmtPath(SysConst::SIniFileWriteError, ShownName));
}
