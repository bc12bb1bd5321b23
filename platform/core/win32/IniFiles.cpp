// Settings files on Windows: the system's profile functions are the
// settings file, with every rule they have (and their cache of the file).
//
// A settings file in the program's own folder is kept per user, in
// %APPDATA%\<Program>\<file name>, when the program is installed under
// Program Files (for an administrator too: such folders are the system's,
// and a 64-bit program's writes there are not redirected) or when its folder
// does not take the file. The first write of the per-user copy starts from
// the file beside the program; once the copy exists it alone is read. A
// program anywhere else that may write beside itself (a build tree, a
// portable copy) keeps its file there.
#include <vector>

#include <windows.h>

#include <shlobj.h>

#include "IniFiles.h"

namespace {

// ReadString answers at most this many characters.
constexpr DWORD MaxValueLength = 2047;

bool IsSeparator(char C) { return C == '\\' || C == '/'; }

bool Exists(const String& Path) {
    return GetFileAttributesA(Path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

String FolderOf(const String& Path) {
    const std::size_t Sep = Path.find_last_of("\\/");
    return Sep == String::npos ? String(".") : Path.substr(0, Sep);
}

String NameOf(const String& Path) {
    const std::size_t Sep = Path.find_last_of("\\/");
    return Sep == String::npos ? Path : Path.substr(Sep + 1);
}

// Path made absolute, with "\" between its pieces, its long names where it
// exists, and no separator at the end.
String FullPath(const String& Path) {
    std::vector<char> Buffer(MAX_PATH);
    DWORD N =
        GetFullPathNameA(Path.c_str(), static_cast<DWORD>(Buffer.size()), Buffer.data(), nullptr);
    if (N >= Buffer.size()) {
        Buffer.resize(N);
        N = GetFullPathNameA(Path.c_str(), static_cast<DWORD>(Buffer.size()), Buffer.data(),
                             nullptr);
    }
    String Full = N == 0 || N >= Buffer.size() ? Path : String(Buffer.data(), N);
    std::vector<char> Long(MAX_PATH);
    N = GetLongPathNameA(Full.c_str(), Long.data(), static_cast<DWORD>(Long.size()));
    if (N >= Long.size()) {
        Long.resize(N);
        N = GetLongPathNameA(Full.c_str(), Long.data(), static_cast<DWORD>(Long.size()));
    }
    if (N > 0 && N < Long.size()) Full.assign(Long.data(), N);
    for (char& C : Full)
        if (C == '/') C = '\\';
    while (Full.size() > 3 && IsSeparator(Full.back())) Full.pop_back();
    return Full;
}

bool SameText(const String& A, const String& B) {
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, A.data(), static_cast<int>(A.size()),
                          B.data(), static_cast<int>(B.size())) == CSTR_EQUAL;
}

// Whether the full path Folder is Root or lies below it.
bool IsBelow(const String& Folder, const String& Root) {
    if (Root.empty() || Folder.size() < Root.size()) return false;
    if (!SameText(Folder.substr(0, Root.size()), Root)) return false;
    return Folder.size() == Root.size() || IsSeparator(Root.back()) ||
           IsSeparator(Folder[Root.size()]);
}

// Whether the full path Folder lies in one of the system's folders for
// installed programs (the 64-bit and the 32-bit one).
bool InProgramFiles(const String& Folder) {
    for (const int Id : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86}) {
        char Root[MAX_PATH];
        if (SHGetFolderPathA(nullptr, Id, nullptr, SHGFP_TYPE_CURRENT, Root) == S_OK &&
            IsBelow(Folder, FullPath(Root)))
            return true;
    }
    return false;
}

// Whether a write of Path can be done where it is: the file is there and
// may be written, or its folder takes a new file. The folder is asked with a
// file of its own that is gone again when its handle closes.
bool FolderTakes(const String& Path) {
    const DWORD Share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE H = CreateFileA(Path.c_str(), GENERIC_WRITE, Share, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (H != INVALID_HANDLE_VALUE) {
        CloseHandle(H);
        return true;
    }
    if (Exists(Path)) return false;
    const String Probe = Path + ".probe" + std::to_string(GetCurrentProcessId());
    H = CreateFileA(Probe.c_str(), GENERIC_WRITE, Share, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                    nullptr);
    if (H == INVALID_HANDLE_VALUE) return false;
    CloseHandle(H);
    return true;
}

bool IsAbsolute(const String& Path) {
    const bool Drive = Path.size() >= 3 && Path[1] == ':' && IsSeparator(Path[2]) &&
                       ((Path[0] >= 'A' && Path[0] <= 'Z') || (Path[0] >= 'a' && Path[0] <= 'z'));
    return Drive || (Path.size() >= 2 && IsSeparator(Path[0]) && IsSeparator(Path[1]));
}

// The user's folder for program settings: %APPDATA% when it is an absolute
// path, else the one the shell names. Empty when there is none.
String AppDataFolder() {
    char Buffer[MAX_PATH];
    const DWORD N = GetEnvironmentVariableA("APPDATA", Buffer, sizeof Buffer);
    if (N > 0 && N < sizeof Buffer && IsAbsolute(String(Buffer, N))) return String(Buffer, N);
    if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, Buffer) == S_OK)
        return Buffer;
    return {};
}

// The per-user copy of the settings file Path of the program ProgramPath;
// empty when Path stays where it is. Its folder is the program's name
// without extension and with a capital first letter, as programs name
// their folders there ("Scrynex" for scrynex.exe).
String UserCopy(const String& Path, const String& ProgramPath) {
    if (ProgramPath.empty()) return {};
    const String Folder = FullPath(FolderOf(Path));
    if (!SameText(Folder, FullPath(FolderOf(ProgramPath)))) return {};
    if (!InProgramFiles(Folder) && FolderTakes(Path)) return {};
    const String AppData = AppDataFolder();
    String Program = NameOf(ProgramPath);
    if (const std::size_t Dot = Program.rfind('.'); Dot != String::npos && Dot > 0)
        Program.resize(Dot);
    if (AppData.empty() || Program.empty()) return {};
    if (Program[0] >= 'a' && Program[0] <= 'z') Program[0] = static_cast<char>(Program[0] - 32);
    String Base = AppData;
    if (!IsSeparator(Base.back())) Base += '\\';
    return Base + Program + "\\" + NameOf(Path);
}

// Makes the missing folders of Dir. Failures are left to the write that
// follows.
void MakeFolders(const String& Dir) {
    for (std::size_t End = Dir.find_first_of("\\/", 3);; End = Dir.find_first_of("\\/", End + 1)) {
        CreateDirectoryA(Dir.substr(0, End).c_str(), nullptr);
        if (End == String::npos) return;
    }
}

// The first write of the per-user copy User starts from the file Beside,
// when there is one; the copy may be written whatever the original allowed.
void SeedUserCopy(const String& Beside, const String& User) {
    MakeFolders(FolderOf(User));
    if (!Exists(Beside) || !CopyFileA(Beside.c_str(), User.c_str(), TRUE)) return;
    const DWORD Attributes = GetFileAttributesA(User.c_str());
    if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(User.c_str(), Attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

bool WriteProfile(const String& Section, const String& Ident, const String& Value,
                  const String& File) {
    return WritePrivateProfileStringA(Section.c_str(), Ident.c_str(), Value.c_str(),
                                      File.c_str()) != FALSE;
}

}  // namespace

String TIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
    // The per-user copy when there is one, else the file itself.
    const String User = UserCopy(FFileName, FProgramFile);
    const String& File = !User.empty() && Exists(User) ? User : FFileName;
    std::vector<char> Buffer(MaxValueLength + 1);
    const DWORD N =
        GetPrivateProfileStringA(Section.c_str(), Ident.c_str(), Default.c_str(), Buffer.data(),
                                 static_cast<DWORD>(Buffer.size()), File.c_str());
    return String(Buffer.data(), N);
}

void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
    const String User = UserCopy(FFileName, FProgramFile);
    if (User.empty()) {
        if (!WriteProfile(Section, Ident, Value, FFileName))
            throw EIniFileException(FmtPath(SysConst::SIniFileWriteError, FFileName));
        return;
    }
    if (!Exists(User)) SeedUserCopy(FFileName, User);
    if (WriteProfile(Section, Ident, Value, User)) return;
    // No per-user copy can be made, but the program's folder may take the
    // file (an administrator's program under Program Files): it is the one
    // read while there is no copy, so it is written instead.
    if (!Exists(User) && FolderTakes(FFileName) && WriteProfile(Section, Ident, Value, FFileName))
        return;
    throw EIniFileException(FmtPath(SysConst::SIniFileWriteError, User));
}
