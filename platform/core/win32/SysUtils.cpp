// Paths, text conversion and the command line on Windows. Program paths are
// system paths here: 8-bit text in the ANSI code page, given to the "A"
// functions unchanged, so no conversion layer sits between them.
#include "SysUtils.h"

#include <stdlib.h>

#include <vector>

#include "Paths.h"
#include "SystemCommandLine.h"

namespace {

constexpr UINT Windows1252 = 1252;

bool IsSeparator(char C) { return C == '\\' || C == '/'; }

char Upper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

bool SameText(const String& A, const char* B) {
    std::size_t I = 0;
    for (; I < A.size() && B[I] != '\0'; ++I)
        if (Upper(A[I]) != B[I]) return false;
    return I == A.size() && B[I] == '\0';
}

bool IsDeviceName(const String& Piece) {
    // The device is named by what stands before the first "." or ":", with
    // trailing blanks dropped: "nul.txt", "CON .log" and "aux:x" all open it.
    String Stem = Piece.substr(0, Piece.find_first_of(".:"));
    while (!Stem.empty() && Stem.back() == ' ') Stem.pop_back();
    for (const char* Name : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (SameText(Stem, Name)) return true;
    if (Stem.size() == 4 &&
        (SameText(Stem.substr(0, 3), "COM") || SameText(Stem.substr(0, 3), "LPT"))) {
        // Digits 1 to 9 and the superscripts one, two and three (Windows-1252).
        const unsigned char D = static_cast<unsigned char>(Stem[3]);
        return (D >= '1' && D <= '9') || D == 0xB9 || D == 0xB2 || D == 0xB3;
    }
    return false;
}

// Text between code pages, through UTF-16.
std::wstring ToWide(UINT CodePage, const std::string& S) {
    if (S.empty()) return {};
    const int N =
        MultiByteToWideChar(CodePage, 0, S.data(), static_cast<int>(S.size()), nullptr, 0);
    std::wstring W(static_cast<std::size_t>(N), L'\0');
    MultiByteToWideChar(CodePage, 0, S.data(), static_cast<int>(S.size()), W.data(), N);
    return W;
}

std::string FromWide(UINT CodePage, const std::wstring& W) {
    if (W.empty()) return {};
    const int N = WideCharToMultiByte(CodePage, 0, W.data(), static_cast<int>(W.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string S(static_cast<std::size_t>(N), '\0');
    WideCharToMultiByte(CodePage, 0, W.data(), static_cast<int>(W.size()), S.data(), N, nullptr,
                        nullptr);
    return S;
}

}  // namespace

bool Win32Paths::IsSafeComponent(const String& Piece) {
    if (Piece == "." || Piece == "..") return true;
    if (!Piece.empty() && (Piece.back() == '.' || Piece.back() == ' ')) return false;
    return !IsDeviceName(Piece);
}

bool Win32Paths::IsSafePath(const String& Path) {
    if (Path.empty() || Path.find('\0') != String::npos) return false;
    if (Path.size() >= 4 && IsSeparator(Path[0]) && IsSeparator(Path[1]) &&
        (Path[2] == '.' || Path[2] == '?') && IsSeparator(Path[3]))
        return false;
    std::size_t Start = 0;
    for (;;) {
        std::size_t End = Start;
        while (End < Path.size() && !IsSeparator(Path[End])) ++End;
        if (!IsSafeComponent(Path.substr(Start, End - Start))) return false;
        if (End == Path.size()) return true;
        Start = End + 1;
    }
}

void ForceDirectories(const String& Dir) {
    // A name cut short at a NUL byte would make a folder nobody asked for.
    if (Dir.empty() || Dir.find('\0') != String::npos)
        throw EInOutError(SysConst::SCannotCreateDir);
    String Folders = Dir;
    if (Folders.back() == '\\') Folders.pop_back();
    if (Folders.empty()) return;
    const DWORD Attributes = GetFileAttributesA(Folders.c_str());
    if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    // The folders are the pieces between "\", made outermost first: every
    // prefix that ends before a "\" is looked up and made when missing. A
    // piece that Win32 would rewrite or that names a device ends the walk,
    // so a stored name never makes a folder elsewhere or reaches a device.
    // The drive ("C:") and the server and share of a UNC path are not made.
    // Links to folders are followed, as on Linux: an archive cannot make
    // them. Failures are left to the file create that follows.
    std::size_t Start = 0;
    if (Folders.size() >= 2 && Folders[1] == ':') Start = 2;
    if (Folders.size() >= 2 && IsSeparator(Folders[0]) && IsSeparator(Folders[1])) {
        // \\server\share: the first two pieces are not folders to make.
        std::size_t Pieces = 0;
        Start = 2;
        while (Start < Folders.size() && Pieces < 2) {
            if (IsSeparator(Folders[Start])) ++Pieces;
            if (Pieces < 2) ++Start;
        }
    }
    bool Making = false;
    for (;;) {
        while (Start < Folders.size() && IsSeparator(Folders[Start])) ++Start;
        if (Start >= Folders.size()) return;
        std::size_t End = Folders.find('\\', Start);
        if (End == String::npos) End = Folders.size();
        // A "/" inside a piece divides it for Win32; each part is checked.
        if (!Win32Paths::IsSafePath(Folders.substr(Start, End - Start))) return;
        const String Prefix = Folders.substr(0, End);
        const DWORD Found = Making ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(Prefix.c_str());
        if (Found == INVALID_FILE_ATTRIBUTES) {
            Making = true;
            if (!CreateDirectoryA(Prefix.c_str(), nullptr) &&
                GetLastError() != ERROR_ALREADY_EXISTS)
                return;
        } else if (!(Found & FILE_ATTRIBUTE_DIRECTORY)) {
            return;
        }
        if (End == Folders.size()) return;
        Start = End + 1;
    }
}

std::string AnsiToUtf8(const String& S) { return FromWide(CP_UTF8, ToWide(Windows1252, S)); }

String Utf8ToAnsi(const std::string& S) { return FromWide(Windows1252, ToWide(CP_UTF8, S)); }

std::string ToSystemPath(const String& Path) { return Path; }

std::string FolderToSystemPath(const String& Dir) { return Dir; }

String FromSystemPath(const std::string& Path) {
    String Result = Path;
    for (char& C : Result)
        if (C == '/') C = '\\';
    return Result;
}

// The arguments after the program name, as the C runtime split the command
// line (in the ANSI code page).
std::vector<std::string> SystemCommandLine::Arguments() {
    std::vector<std::string> Args;
    for (int I = 1; I < __argc; ++I) Args.emplace_back(__argv[I]);
    return Args;
}

String SystemCommandLine::ArgumentText(const std::string& Arg) { return Arg; }

String ExpandFileName(const String& FileName) {
    if (FileName.empty() || FileName.find('\0') != String::npos) return FileName;
    std::vector<char> Buffer(MAX_PATH);
    for (;;) {
        const DWORD N = GetFullPathNameA(FileName.c_str(), static_cast<DWORD>(Buffer.size()),
                                         Buffer.data(), nullptr);
        if (N == 0) return FileName;
        if (N < Buffer.size()) return String(Buffer.data(), N);
        Buffer.resize(N);
    }
}

String SystemCommandLine::ProgramFileName() {
    std::vector<char> Buffer(MAX_PATH);
    for (;;) {
        const DWORD N =
            GetModuleFileNameA(nullptr, Buffer.data(), static_cast<DWORD>(Buffer.size()));
        if (N == 0) return String();
        if (N < Buffer.size()) return String(Buffer.data(), N);
        Buffer.resize(Buffer.size() * 2);
    }
}
