// Paths, text conversion and the command line on Linux.
#include "SysUtils.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "SystemCommandLine.h"

namespace {

// One converter per direction, opened on first use and kept for the life of
// the process; iconv_open is far too slow to pay on every file name.
class Converter {
public:
    Converter(const char* To, const char* From) : FHandle(iconv_open(To, From)) {}
    ~Converter() {
        if (FHandle != reinterpret_cast<iconv_t>(-1)) iconv_close(FHandle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    iconv_t Handle() const { return FHandle; }

private:
    iconv_t FHandle;
};

iconv_t AnsiToUtf8Handle() {
    static thread_local Converter C("UTF-8", "WINDOWS-1252");
    return C.Handle();
}

iconv_t Utf8ToAnsiHandle() {
    static thread_local Converter C("WINDOWS-1252", "UTF-8");
    return C.Handle();
}

bool IsAscii(const std::string& S) {
    for (unsigned char C : S)
        if (C >= 0x80) return false;
    return true;
}

// Runs iconv over In, calling OnInvalid at every input position that the
// converter refuses; OnInvalid appends its own replacement to Out and answers
// how many input bytes it consumed (at least 1).
template <typename Fallback>
std::string Convert(iconv_t Handle, const std::string& In, std::size_t MaxGrowth,
                    Fallback OnInvalid) {
    std::string Out;
    iconv(Handle, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
    std::vector<char> Buffer(In.size() * MaxGrowth + 8);
    char* Src = const_cast<char*>(In.data());
    std::size_t SrcLeft = In.size();
    while (SrcLeft > 0) {
        char* Dst = Buffer.data();
        std::size_t DstLeft = Buffer.size();
        const std::size_t Rc = iconv(Handle, &Src, &SrcLeft, &Dst, &DstLeft);
        Out.append(Buffer.data(), static_cast<std::size_t>(Dst - Buffer.data()));
        if (Rc != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (a sequence cut off at the end of the input).
        const std::size_t Used =
            OnInvalid(reinterpret_cast<const unsigned char*>(Src), SrcLeft, Out);
        Src += Used;
        SrcLeft -= Used;
        iconv(Handle, nullptr, nullptr, nullptr, nullptr);
    }
    return Out;
}

// Length of the UTF-8 sequence that starts with Lead, as far as the bytes at
// hand allow; a stray byte counts as one.
std::size_t Utf8SequenceLength(const unsigned char* P, std::size_t Left) {
    std::size_t Want = 1;
    if (P[0] >= 0xF0 && P[0] <= 0xF4)
        Want = 4;
    else if (P[0] >= 0xE0)
        Want = P[0] <= 0xEF ? 3 : 1;
    else if (P[0] >= 0xC2)
        Want = 2;
    std::size_t N = 1;
    while (N < Want && N < Left && (P[N] & 0xC0) == 0x80) ++N;
    return N;
}

}  // namespace

std::string FolderToSystemPath(const String& Dir) {
    std::string Path = ToSystemPath(Dir);
    const char* Home = std::getenv("HOME");
    if (Home && *Home && !Path.empty() && Path[0] == '~' && (Path.size() == 1 || Path[1] == '/'))
        Path.replace(0, 1, Home);
    return Path;
}

void ForceDirectories(const String& Dir) {
    // A name cut short at a NUL byte would make a folder nobody asked for.
    if (Dir.empty() || Dir.find('\0') != String::npos)
        throw EInOutError(SysConst::SCannotCreateDir);
    const std::string Folders = FolderToSystemPath(Dir);
    struct stat St;
    if (stat(Folders.c_str(), &St) == 0 && S_ISDIR(St.st_mode)) return;
    // The folders are the pieces between "/" (either separator of the
    // program path), made outermost first. Each is looked up, or made, inside
    // the one before it through that folder's descriptor, so the work grows
    // with the depth and not with its square: the existing folders are walked
    // down to the deepest, and below it every piece is made. Doubled
    // separators divide nothing. Links to folders are followed: the path is
    // the user's. Failures are left to the file create that follows: past a
    // folder that cannot be made nothing further can be made.
    int Parent = AT_FDCWD;
    if (Folders[0] == '/') {
        Parent = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (Parent < 0) return;
    }
    bool Making = false;
    std::size_t Start = 0;
    while (Start < Folders.size()) {
        const std::size_t End = std::min(Folders.find('/', Start), Folders.size());
        const std::string Piece = Folders.substr(Start, End - Start);
        Start = End + 1;
        if (Piece.empty()) continue;
        int Child = Making ? -1 : openat(Parent, Piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (Child < 0 && (Making || errno == ENOENT)) {
            Making = true;
            if (mkdirat(Parent, Piece.c_str(), 0777) == 0 || errno == EEXIST)
                Child = openat(Parent, Piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        if (Parent != AT_FDCWD) close(Parent);
        Parent = Child;
        if (Parent < 0) return;
    }
    if (Parent != AT_FDCWD) close(Parent);
}

std::string AnsiToUtf8(const String& S) {
    if (IsAscii(S)) return S;
    // The five bytes that Windows-1252 leaves undefined (81 8D 8F 90 9D) are
    // refused by iconv; Windows maps them to the control characters of the
    // same number, and so does this.
    return Convert(AnsiToUtf8Handle(), S, 3,
                   [](const unsigned char* P, std::size_t, std::string& Out) {
                       Out.push_back(static_cast<char>(0xC0 | (P[0] >> 6)));
                       Out.push_back(static_cast<char>(0x80 | (P[0] & 0x3F)));
                       return std::size_t{1};
                   });
}

String Utf8ToAnsi(const std::string& S) {
    if (IsAscii(S)) return S;
    return Convert(Utf8ToAnsiHandle(), S, 1,
                   [](const unsigned char* P, std::size_t Left, std::string& Out) {
                       // U+0081, U+008D, U+008F, U+0090 and U+009D come back as their bytes.
                       if (Left >= 2 && P[0] == 0xC2) {
                           const unsigned char C = P[1];
                           if (C == 0x81 || C == 0x8D || C == 0x8F || C == 0x90 || C == 0x9D) {
                               Out.push_back(static_cast<char>(C));
                               return std::size_t{2};
                           }
                       }
                       Out.push_back('?');
                       return Utf8SequenceLength(P, Left);
                   });
}

std::string ToSystemPath(const String& Path) {
    std::string Result = AnsiToUtf8(Path);
    for (char& C : Result)
        if (C == '\\') C = '/';
    return Result;
}

String FromSystemPath(const std::string& Path) {
    String Result = Utf8ToAnsi(Path);
    for (char& C : Result)
        if (C == '/') C = '\\';
    return Result;
}

// The arguments after the program name, as the kernel keeps them.
std::vector<std::string> SystemCommandLine::Arguments() {
    std::ifstream In("/proc/self/cmdline", std::ios::binary);
    const std::string All((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    std::vector<std::string> Args;
    std::size_t Start = 0;
    while (Start < All.size()) {
        std::size_t End = All.find('\0', Start);
        if (End == std::string::npos) End = All.size();
        Args.emplace_back(All, Start, End - Start);
        Start = End + 1;
    }
    if (!Args.empty()) Args.erase(Args.begin());
    return Args;
}

String SystemCommandLine::ArgumentText(const std::string& Arg) { return Utf8ToAnsi(Arg); }

String ExpandFileName(const String& FileName) {
    std::error_code Error;
    const std::filesystem::path Full = std::filesystem::absolute(ToSystemPath(FileName), Error);
    if (Error) return FileName;
    return FromSystemPath(Full.lexically_normal().string());
}

String SystemCommandLine::ProgramFileName() {
    std::vector<char> Buffer(4096);
    for (;;) {
        const ssize_t N = readlink("/proc/self/exe", Buffer.data(), Buffer.size());
        if (N < 0) return String();
        if (static_cast<std::size_t>(N) < Buffer.size())
            return FromSystemPath(std::string(Buffer.data(), static_cast<std::size_t>(N)));
        Buffer.resize(Buffer.size() * 2);
    }
}
