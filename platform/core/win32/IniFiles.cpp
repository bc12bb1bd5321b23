// Settings files on Windows: the system's profile functions are the
// settings file, with every rule they have (and their cache of the file).
//
// The per-user copy the Linux build keeps for an installed program is not
// made here: the file beside the program is the one read and written, as
// the profile functions do for any program. Where the system does not let
// the user write beside the program it keeps such writes per user itself,
// or the write fails and says so.
#include <vector>

#include "IniFiles.h"

namespace {

// ReadString answers at most this many characters.
constexpr DWORD MaxValueLength = 2047;

}  // namespace

String TIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
    std::vector<char> Buffer(MaxValueLength + 1);
    const DWORD N =
        GetPrivateProfileStringA(Section.c_str(), Ident.c_str(), Default.c_str(), Buffer.data(),
                                 static_cast<DWORD>(Buffer.size()), FFileName.c_str());
    return String(Buffer.data(), N);
}

void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
    if (!WritePrivateProfileStringA(Section.c_str(), Ident.c_str(), Value.c_str(),
                                    FFileName.c_str()))
        throw EIniFileException(FmtPath(SysConst::SIniFileWriteError, FFileName));
}
