// The text of a settings file ("[Section]" and "Key=Value" lines), kept
// line by line so that a change leaves every other line as it was, byte for
// byte. Each line keeps its own line end; a new line ends as the file's first
// line does (CR LF in a file that has none).
//
// Text is 8-bit Windows-1252. A file that starts with a UTF-8 byte-order mark
// is read as UTF-8: names and values are converted to Windows-1252 when they
// are looked up, and a change keeps the mark and stores the new names and the
// value as UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SysUtils.h"

namespace PosixIni {

// A larger file is no settings file: it is read as none and never rewritten.
constexpr std::size_t MaxFileSize = 1 << 20;

// How loading a settings file went.
enum class LoadState {
    Loaded,
    Missing,     // no file of that name
    NotAFile,    // not a regular file (a FIFO, a device, a folder), or too large
    Unreadable,  // there, but it cannot be read
};

// The whole file at the Linux path Path into Data (left empty unless
// Loaded). The file is opened without blocking, so a FIFO or a device
// answers at once, and it is read only when the descriptor shows a regular
// file of at most MaxFileSize bytes.
LoadState LoadFile(const std::string& Path, std::string& Data);

class IniText {
public:
    IniText() = default;  // an empty file
    // Splits Data at CR LF, LF or a lone CR.
    explicit IniText(std::string_view Data);

    // The file's bytes, the byte-order mark included.
    std::string Data() const;

    // The value of Ident in Section, in Windows-1252 and without the double
    // quotes around it, if any; none when the key is not there. Names
    // compare without regard to case and to blanks around them.
    std::optional<String> Value(const String& Section, const String& Ident) const;

    // Sets Ident in Section to Value: a key that is there keeps its spelling
    // and its line end; a new key goes after the last line of its section,
    // and a new section at the end of the file.
    void SetValue(const String& Section, const String& Ident, const String& Value);

private:
    // One line and the bytes that end it ("" for a last line without an end).
    struct Line {
        std::string Text;
        std::string End;
    };
    // Where a key lives: the section header's line, the key's line, and the
    // line after which a new key of the section goes.
    struct Location {
        std::optional<std::size_t> Section;
        std::optional<std::size_t> Entry;
        std::size_t LastInSection = 0;
    };

    Location Find(const String& Section, const String& Ident) const;
    std::string Decoded(std::string_view S) const;  // file encoding to Windows-1252
    std::string Encoded(const String& S) const;     // Windows-1252 to file encoding
    Line NewLine(std::string Text) const { return Line{std::move(Text), FNewLineEnd}; }

    std::vector<Line> FLines;
    bool FUtf8 = false;
    std::string FNewLineEnd = "\r\n";
};

}  // namespace PosixIni
