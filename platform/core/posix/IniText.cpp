/*
 * Holds a settings file as a list of lines and reads or changes one key in it while every other
 * line stays byte for byte. LoadFile brings the whole file into a string, the constructor splits
 * it into lines that each keep their own end, and Find walks those lines to the section header and
 * the key. Value and SetValue act on what Find returns, and Data joins the lines back. Names
 * compare case-blind in Windows-1252; in a UTF-8 file each name is converted first.
 */
#include "IniText.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PosixIni {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

// Only spaces and tabs are cut: CR and LF never reach here, because the constructor has already
// split the lines at them.
std::string_view Trim(std::string_view S) {
    while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
    while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
    return S;
}

// Lower case of a Windows-1252 character: ASCII letters, the accented
// letters of 0xC0-0xDE (except the multiplication sign) and the four pairs
// in 0x80-0x9F.
unsigned char FoldCase(unsigned char C) {
    // For example 'A' (0x41) becomes 'a' (0x61), and 0xC0 becomes 0xE0; every mapping is one byte
    // to one byte.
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

// Folding never changes a length, so names of different lengths can never match.
bool SameName(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (std::size_t I = 0; I < A.size(); ++I)
        if (FoldCase(static_cast<unsigned char>(A[I])) !=
            FoldCase(static_cast<unsigned char>(B[I])))
            return false;
    return true;
}

// What one line is, with its name and value in the file's own encoding.
enum class LineKind { Other, Section, Entry };

struct ParsedLine {
    LineKind Kind = LineKind::Other;
    std::string_view Name;   // section name or key, trimmed
    std::string_view Value;  // the entry's value, trimmed
};

// A line whose first non-blank is ';' is a comment. A '[' line is a section even with no ']', and
// text after ']' is ignored: "[ Main ]x" gives "Main". The key ends at the first '=', so "a=b=c"
// gives key "a" and value "b=c".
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

}  // namespace

LoadState LoadFile(const std::string& Path, std::string& Data) {
    Data.clear();
    // O_NONBLOCK lets opening a FIFO that has no writer return at once instead of waiting.
    const int Fd = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // Any other open failure, such as EACCES, counts as Unreadable.
    if (Fd < 0) return errno == ENOENT ? LoadState::Missing : LoadState::Unreadable;
    struct stat St;
    LoadState State = LoadState::Loaded;
    if (::fstat(Fd, &St) != 0)
        State = LoadState::Unreadable;
    else if (!S_ISREG(St.st_mode) || static_cast<std::size_t>(St.st_size) > MaxFileSize)
        State = LoadState::NotAFile;
    char Buffer[8192];
    // The loop ends at end of file or at any state change; EINTR just reads again.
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
    // A read that stopped partway leaves no partial data behind.
    if (State != LoadState::Loaded) Data.clear();
    return State;
}

IniText::IniText(std::string_view Data) {
    // The mark is taken off so it never becomes part of the first line's text; Data puts it back.
    if (Data.substr(0, Utf8Bom.size()) == Utf8Bom) {
        FUtf8 = true;
        Data.remove_prefix(Utf8Bom.size());
    }
    std::size_t Start = 0;
    for (std::size_t I = 0; I < Data.size(); ++I) {
        if (Data[I] != '\r' && Data[I] != '\n') continue;
        // For "a\r\nb" the CR at index 1 is followed by LF, so the line is "a" with end "\r\n" and
        // the scan resumes at index 3. "b" then becomes a last line with no end. In "a\n\rb" the
        // CR stands alone and ends an empty line.
        const std::size_t EndLength =
            Data[I] == '\r' && I + 1 < Data.size() && Data[I + 1] == '\n' ? 2 : 1;
        FLines.push_back(
            {std::string(Data.substr(Start, I - Start)), std::string(Data.substr(I, EndLength))});
        // A file with no line end at all keeps the default CR LF for new lines.
        if (FLines.size() == 1) FNewLineEnd = FLines.back().End;
        I += EndLength - 1;
        Start = I + 1;
    }
    if (Start < Data.size()) FLines.push_back({std::string(Data.substr(Start)), ""});
}

std::string IniText::Data() const {
    std::string Data = FUtf8 ? std::string(Utf8Bom) : std::string();
    for (const Line& L : FLines) Data += L.Text + L.End;
    return Data;
}

std::string IniText::Decoded(std::string_view S) const {
    return FUtf8 ? Utf8ToAnsi(std::string(S)) : std::string(S);
}

std::string IniText::Encoded(const String& S) const { return FUtf8 ? AnsiToUtf8(S) : S; }

IniText::Location IniText::Find(const String& Section, const String& Ident) const {
    // Names from the caller are Windows-1252; the file's names are compared
    // in Windows-1252 too.
    const std::string_view WantSection = Trim(Section);
    const std::string_view WantIdent = Trim(Ident);
    Location L;
    // Only the first matching header is searched; a later header of the same name is never
    // reached. The first matching key wins.
    for (std::size_t I = 0; I < FLines.size(); ++I) {
        const ParsedLine P = ParseLine(FLines[I].Text);
        if (!L.Section) {
            if (P.Kind == LineKind::Section && SameName(Decoded(P.Name), WantSection)) {
                L.Section = I;
                L.LastInSection = I;
            }
            continue;
        }
        if (P.Kind == LineKind::Section) break;  // the section ends here
        // Blank lines do not move LastInSection, so a new key lands before the blank lines that
        // part the sections.
        if (Trim(FLines[I].Text).empty()) continue;
        L.LastInSection = I;
        if (P.Kind == LineKind::Entry && SameName(Decoded(P.Name), WantIdent)) {
            L.Entry = I;
            return L;
        }
    }
    return L;
}

std::optional<String> IniText::Value(const String& Section, const String& Ident) const {
    const Location L = Find(Section, Ident);
    if (!L.Entry) return std::nullopt;
    std::string_view Value = ParseLine(FLines[*L.Entry].Text).Value;
    // Quotes are removed only when both ends have one: "\"\"" gives an empty value, while a lone
    // quote stays.
    if (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"')
        Value = Value.substr(1, Value.size() - 2);
    return FUtf8 ? Utf8ToAnsi(std::string(Value)) : String(Value);
}

void IniText::SetValue(const String& Section, const String& Ident, const String& Value) {
    const Location L = Find(Section, Ident);
    if (L.Entry) {
        // The key keeps its spelling from the file and the line its end;
        // only the value changes.
        Line& Entry = FLines[*L.Entry];
        // The trimmed key starts the line, so any leading blanks and the blanks around '=' are
        // gone after the change.
        Entry.Text = std::string(ParseLine(Entry.Text).Name) + "=" + Encoded(Value);
    } else if (L.Section) {
        Line& Last = FLines[L.LastInSection];
        // Without an end, the last line would run straight into the inserted line.
        if (Last.End.empty()) Last.End = FNewLineEnd;
        FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(L.LastInSection) + 1,
                      NewLine(Encoded(Ident) + "=" + Encoded(Value)));
    } else {
        if (!FLines.empty() && FLines.back().End.empty()) FLines.back().End = FNewLineEnd;
        FLines.push_back(NewLine("[" + Encoded(Section) + "]"));
        FLines.push_back(NewLine(Encoded(Ident) + "=" + Encoded(Value)));
    }
}

}  // namespace PosixIni
