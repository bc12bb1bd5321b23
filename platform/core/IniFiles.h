// Initialisation files ("[Section]" and "Key=Value" lines), with the
// behaviour of the Windows profile-string functions: names compare without
// regard to case, writes reach the file at once and leave every other line
// as it was, lines end in CR LF. Free of Qt.
#pragma once

#include <cstdint>

#include "Classes.h"

class TIniFile : public TObject {
public:
    explicit TIniFile(const String& FileName);  // a program path; nothing is read yet

    String ReadString(const String& Section, const String& Ident, const String& Default);
    std::int32_t ReadInteger(const String& Section, const String& Ident, std::int32_t Default);
    // Raise EIniFileException ("In %s kann nicht geschrieben werden") when
    // the file cannot be written.
    void WriteString(const String& Section, const String& Ident, const String& Value);
    void WriteInteger(const String& Section, const String& Ident, std::int32_t Value);

    const String& FileName() const { return FFileName; }

private:
    String FFileName;
};
