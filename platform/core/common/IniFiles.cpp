// What settings files do alike on every system: whole numbers are read
// through the string read and written as plain decimal.
#include <optional>
#include <string_view>

#include "IniFiles.h"

namespace {

// Whole numbers: an optional sign, then decimal digits, or hexadecimal
// digits after "$", "x", "X" or "0x"; the result must fit in 32 bits (eight
// hexadecimal digits at most, taken as the bit pattern).
std::optional<std::int32_t> ParseInteger(std::string_view S) {
    while (!S.empty() && S.front() == ' ') S.remove_prefix(1);
    bool Negative = false;
    if (!S.empty() && (S.front() == '+' || S.front() == '-')) {
        Negative = S.front() == '-';
        S.remove_prefix(1);
    }
    bool Hex = false;
    if (!S.empty() && (S.front() == '$' || S.front() == 'x' || S.front() == 'X')) {
        Hex = true;
        S.remove_prefix(1);
    } else if (S.size() >= 2 && S[0] == '0' && (S[1] == 'x' || S[1] == 'X')) {
        Hex = true;
        S.remove_prefix(2);
    }
    if (S.empty()) return std::nullopt;

    std::uint32_t Magnitude = 0;
    if (Hex) {
        if (S.size() > 8) return std::nullopt;
        for (const char C : S) {
            unsigned Digit;
            if (C >= '0' && C <= '9')
                Digit = static_cast<unsigned>(C - '0');
            else if (C >= 'a' && C <= 'f')
                Digit = static_cast<unsigned>(C - 'a' + 10);
            else if (C >= 'A' && C <= 'F')
                Digit = static_cast<unsigned>(C - 'A' + 10);
            else
                return std::nullopt;
            Magnitude = (Magnitude << 4) | Digit;
        }
        // The bit pattern is the number; a sign negates it in 32 bits.
        const std::uint32_t Bits = Negative ? 0u - Magnitude : Magnitude;
        return static_cast<std::int32_t>(Bits);
    }
    const std::uint32_t Limit = Negative ? 2147483648u : 2147483647u;
    for (const char C : S) {
        if (C < '0' || C > '9') return std::nullopt;
        const auto Digit = static_cast<std::uint32_t>(C - '0');
        if (Magnitude > (Limit - Digit) / 10) return std::nullopt;
        Magnitude = Magnitude * 10 + Digit;
    }
    const std::uint32_t Bits = Negative ? 0u - Magnitude : Magnitude;
    return static_cast<std::int32_t>(Bits);
}

}  // namespace

TIniFile::TIniFile(const String& FileName) : TIniFile(FileName, ProgramFileName()) {}

TIniFile::TIniFile(const String& FileName, const String& ProgramFile)
    : FFileName(FileName), FProgramFile(ProgramFile) {}

std::int32_t TIniFile::ReadInteger(const String& Section, const String& Ident,
                                   std::int32_t Default) {
    String Text = ReadString(Section, Ident, "");
    if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X'))
        Text.replace(0, 2, "$");
    return ParseInteger(Text).value_or(Default);
}

void TIniFile::WriteInteger(const String& Section, const String& Ident, std::int32_t Value) {
    WriteString(Section, Ident, std::to_string(Value));
}
