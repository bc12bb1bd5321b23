// TUMOD on archives made by the test writer: loading, its failures and the
// state they leave, and extraction of one entry or all of them.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FileIoTest.h"
#include "indexcases.h"
#include "messageof.h"
#include "scratchdir.h"
#include "treesnapshot.h"
#include "umodwriter.h"
#include "ut_umods.h"

namespace fs = std::filesystem;
using umodtest::Archive;
using umodtest::B;
using umodtest::Bytes;
using umodtest::Index;
using namespace std::literals;

namespace {

#ifdef _WIN32
// Under Wine: the Unix path of a Windows path, "" elsewhere.
std::string UnixPath(const fs::path& P) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    const auto Unix = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    char* const Name = Unix ? Unix(P.wstring().c_str()) : nullptr;
    const std::string Result = Name ? Name : "";
    if (Name) HeapFree(GetProcessHeap(), 0, Name);
    return Result;
}

// Under Wine: runs a Linux program with one or two path arguments, then
// waits until Done answers true (Wine gives no wait on a Linux process).
template <typename F>
bool RunUnix(const std::string& Program, const std::string& Args, F Done, const fs::path& A,
             const fs::path& B = {}) {
    const std::string UnixA = UnixPath(A), UnixB = B.empty() ? "" : UnixPath(B);
    if (UnixA.empty()) return false;
    // Split as a Windows command line: double quotes hold each path together.
    std::string Command = Program + " " + Args + " \"" + UnixA + "\"";
    if (!UnixB.empty()) Command += " \"" + UnixB + "\"";
    STARTUPINFOA Startup{};
    Startup.cb = sizeof Startup;
    PROCESS_INFORMATION Process{};
    if (!CreateProcessA(nullptr, Command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &Startup, &Process))
        return false;
    CloseHandle(Process.hProcess);
    CloseHandle(Process.hThread);
    for (int Wait = 0; Wait < 1000 && !Done(); ++Wait) Sleep(10);
    return Done();
}

bool Present(const fs::path& P) {
    return GetFileAttributesA(P.string().c_str()) != INVALID_FILE_ATTRIBUTES;
}

#endif

// Removes P and what is below it. Under Wine from the Linux side: Wine's own
// removal would reach what a Unix link names, or fail on a link to a folder.
void RemoveAll(const fs::path& P) {
#ifdef _WIN32
    // (A Unix link to nothing is not seen, and stays.)
    if (!Present(P)) return;
    if (!UnixPath(P).empty()) {
        RunUnix(
            "/bin/rm", "-rf", [&] { return !Present(P); }, P);
        return;
    }
#endif
    fs::remove_all(P);
}

#ifdef _WIN32
// Under Wine: makes a Unix symbolic link at At to To from the Linux side, as
// a user of the system would find it in the Wine drive. Answers why it
// cannot, or "".
std::string UnixLink(const fs::path& To, const fs::path& At) {
    if (UnixPath(At).empty()) return "no symbolic link: not under Wine";
    if (!Present(To)) return "Wine shows no Unix link to nothing";
    const auto Made = [&] { return Present(At); };
    if (!RunUnix("/bin/ln", "-s", Made, To, At)) return "ln made no link";
    return "";
}
#endif

class Reader : public ScratchDirTest {
protected:
#ifdef _WIN32
    // Unix links planted under Wine are taken away from the Linux side.
    void TearDown() override {
        RemoveAll(Root);
        ScratchDirTest::TearDown();
    }
#endif

    fs::path Disk(const String& Rest) const { return ToSystemPath(Program(Rest)); }

    String Write(const Bytes& Data, const String& Name = "a.umod") const {
        umodtest::WriteFile(Disk(Name).string(), Data);
        return Program(Name);
    }
    String Write(const Archive& A, const String& Name = "a.umod") const {
        return Write(A.Build(), Name);
    }

    std::string Get(const String& Rest) const {
        std::ifstream In(Disk(Rest), std::ios::binary);
        EXPECT_TRUE(In.good()) << Rest;
        return std::string(std::istreambuf_iterator<char>(In), {});
    }
    void Put(const String& Rest, const std::string& Bytes) const {
        std::ofstream(Disk(Rest), std::ios::binary) << Bytes;
    }

    TUMOD U;
};

const std::string RangeError =
    "Error \"Fehler bei Bereichspr\xFC"
    "fung\" reading UMOD directory.";
const std::string Truncated =
    "Error \"Directory runs past the end of the file\" reading UMOD directory.";

Archive WithRawCount(Bytes Count) {
    Archive A = umodtest::WorkedExample();
    A.rawCount = std::move(Count);
    return A;
}

int OpenFileCount() {
#ifdef _WIN32
    DWORD N = 0;
    EXPECT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &N));
    return static_cast<int>(N);
#else
    int N = 0;
    for ([[maybe_unused]] const auto& E : fs::directory_iterator("/proc/self/fd")) ++N;
    return N;
#endif
}

// Writes Data at offset At of a new file Path, leaving a hole in front.
bool WriteAtOffset(const fs::path& Path, const Bytes& Data, std::int64_t At) {
#ifdef _WIN32
    const HANDLE H = CreateFileA(Path.string().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (H == INVALID_HANDLE_VALUE) return false;
    DWORD Unused = 0;
    DeviceIoControl(H, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &Unused, nullptr);
    LARGE_INTEGER Where;
    Where.QuadPart = At;
    DWORD Written = 0;
    const bool Ok = SetFilePointerEx(H, Where, nullptr, FILE_BEGIN) &&
                    WriteFile(H, Data.data(), static_cast<DWORD>(Data.size()), &Written, nullptr) &&
                    Written == Data.size();
    CloseHandle(H);
    return Ok;
#else
    const int Fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (Fd < 0) return false;
    const bool Ok = pwrite(Fd, Data.data(), Data.size(), At) == static_cast<ssize_t>(Data.size());
    close(Fd);
    return Ok;
#endif
}

// Makes a symbolic link at At to To (a folder when Folder); answers why it
// cannot, or "". On Windows, where only some users may make links and Wine
// answers success without making one, a Unix link stands in under Wine.
std::string MakeLink(const fs::path& To, const fs::path& At, bool Folder) {
#ifdef _WIN32
    if (CreateSymbolicLinkA(At.string().c_str(), To.string().c_str(),
                            Folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) &&
        GetFileAttributesA(At.string().c_str()) != INVALID_FILE_ATTRIBUTES)
        return "";
    return UnixLink(To, At);
#else
    if (Folder)
        fs::create_directory_symlink(To, At);
    else
        fs::create_symlink(To, At);
    return "";
#endif
}

}  // namespace

// ---------------------------------------------------------------- ReadIndex

TEST_F(Reader, ReadIndexDecodesEveryEncodingAndStopsAfterFiveBytes) {
    for (const auto& C : umodtest::kIndexCases) {
        // A byte 0xFF after every index: a sixth byte must never be taken.
        const String Path = Write(B(std::string(C.bytes) + "\xFF"), "index");
        TFileStream S(Path, fmOpenRead | fmShareDenyNone);
        EXPECT_EQ(U.ReadIndex(S), C.value) << testing::PrintToString(C.bytes);
        EXPECT_EQ(S.Position(), static_cast<std::int32_t>(C.bytes.size()))
            << testing::PrintToString(C.bytes);
    }
}

// ------------------------------------------------------------------ loading

TEST_F(Reader, LoadsTheWorkedExample) {
    const Bytes Data = umodtest::WorkedExample().Build();
    ASSERT_EQ(Data.size(), 81u);
    const String Path = Write(Data);
    U.LoadFromFile(Path);
    EXPECT_EQ(U.ArchivePath, Path);
    EXPECT_EQ(U.Trailer.Signature, 0x9FE3C5A3u);
    EXPECT_EQ(U.Trailer.DirOffset, 8);
    EXPECT_EQ(U.Trailer.FileSize, 81);
    EXPECT_EQ(U.Trailer.Version, 1u);
    ASSERT_EQ(U.GetCount(), 2);
    EXPECT_EQ(U.GetFileName(0), "Readme.txt");
    EXPECT_EQ(U.GetFileName(1), "System\\Foo.ini");
    EXPECT_EQ(U.Files[1].Offset, 5);
    EXPECT_EQ(U.Files[1].Length, 3);
}

TEST_F(Reader, KeepsExtraAndFlagsAndReadsTheDirectoryWhereverItLies) {
    Archive A;
    A.Add("x", "data");
    A.entries[0].flags = 0xDEADBEEF;
    A.extra = 0x12345678;
    A.prefix = B("garbage before");
    A.dataAfterDirectory = true;
    U.LoadFromFile(Write(A));
    EXPECT_EQ(U.Trailer.Extra, 0x12345678u);
    EXPECT_EQ(U.Files[0].Flags, 0xDEADBEEFu);
    U.ExtractAll(Program("out"));
    EXPECT_EQ(Get("out\\x"), "data");
}

// Trailer tests in their order; each failure reaches the caller unwrapped,
// with the trailer as read and no records.
TEST_F(Reader, TrailerFailures) {
    Archive Version2 = umodtest::WorkedExample();
    Version2.version = 2;
    Archive Version2BadSize = Version2;
    Version2BadSize.fileSize = 5;
    Archive BadSigVersion2 = Version2;
    BadSigVersion2.signature = 0x9FE3C5A4;
    Archive SizeOff = umodtest::WorkedExample();
    SizeOff.fileSize = 80;
    struct Case {
        const char* Name;
        Bytes Data;
        std::string Message;
        std::uint32_t Signature;
        std::int32_t FileSize;
    };
    const Case Cases[] = {
        {"empty file", {}, "File is not an UMOD.", 0, 0},
        {"short file, no signature", B("0123456789"), "File is not an UMOD.", 0x33323130, 0x3938},
        {"short file starting with the signature", B("\xA3\xC5\xE3\x9F\x08\x00\x00\x00\x0C"sv),
         "Unknown UMOD version.", 0x9FE3C5A3, 12},
        {"version 2", Version2.Build(), "Unknown UMOD version.", 0x9FE3C5A3, 81},
        {"version before size", Version2BadSize.Build(), "Unknown UMOD version.", 0x9FE3C5A3, 5},
        {"signature before version", BadSigVersion2.Build(), "File is not an UMOD.", 0x9FE3C5A4,
         81},
        {"size one byte off", SizeOff.Build(), "UMOD file is corrupt (size does not match).",
         0x9FE3C5A3, 80},
    };
    for (const Case& C : Cases) {
        U.LoadFromFile(Write(umodtest::WorkedExample(), "good.umod"));
        const String Path = Write(C.Data);
        EXPECT_EQ(MessageOf([&] { U.LoadFromFile(Path); }), C.Message) << C.Name;
        EXPECT_EQ(U.ArchivePath, Path) << C.Name;
        EXPECT_EQ(U.GetCount(), 0) << C.Name;
        EXPECT_EQ(U.Trailer.Signature, C.Signature) << C.Name;
        EXPECT_EQ(U.Trailer.FileSize, C.FileSize) << C.Name;
    }
}

TEST_F(Reader, MissingArchiveFailsUnwrappedAndResetsTheState) {
    U.LoadFromFile(Write(umodtest::WorkedExample()));
    const String Missing = Program("missing.umod");
    EXPECT_EQ(MessageOf([&] { U.LoadFromFile(Missing); }), "Datei " + Shown(Missing) +
                                                               " kann nicht ge\xF6"
                                                               "ffnet werden");
    EXPECT_EQ(U.ArchivePath, Missing);
    EXPECT_EQ(U.GetCount(), 0);
    EXPECT_EQ(U.Trailer.Signature, 0u);
    EXPECT_EQ(U.Trailer.FileSize, 0);
}

// FileCount values the directory cannot hold fail before anything is sized.
TEST_F(Reader, DirectoryFailuresBeforeSizing) {
    Archive PastEnd = umodtest::WorkedExample();
    PastEnd.dirOffset = 81;
    Archive Negative = umodtest::WorkedExample();
    Negative.dirOffset = 0xFFFFFFF0u;
    struct Case {
        const char* Name;
        Archive A;
        std::string Message;
    };
    const Case Cases[] = {
        {"count -1", WithRawCount(B("\x81")), RangeError},
        {"count -2147483648", WithRawCount(B("\x40\x80\x80\x80\x10")), RangeError},
        {"count 1073741823", WithRawCount(B("\x7F\xFF\xFF\xFF\x07")), RangeError},
        {"count 134217728", WithRawCount(Index(134217728)), RangeError},
        {"count 134217727", WithRawCount(Index(134217727)), Truncated},
        {"count 1000 in a small file", WithRawCount(Index(1000)), Truncated},
        {"directory beyond the end", PastEnd, Truncated},
        {"negative directory offset", Negative, Truncated},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(MessageOf([&] { U.LoadFromFile(Write(C.A)); }), C.Message) << C.Name;
        EXPECT_EQ(U.GetCount(), 0) << C.Name;
    }
}

TEST_F(Reader, EmptyDirectoryLoadsAndExtractsNothing) {
    U.LoadFromFile(Write(Archive{}));
    EXPECT_EQ(U.GetCount(), 0);
    U.ExtractAll(Program("out"));
    EXPECT_FALSE(fs::exists(Disk("out")));
}

// Failing while reading entries leaves FileCount records: the earlier ones
// complete, the later ones empty.
TEST_F(Reader, EntryRunningPastTheEndFailsWithTheRecordsSized) {
    Archive A;
    A.Add("first.txt", "1").Add("second.txt", "2").Add("third.txt", "3");
    A.entries[1].rawNameLength = Index(1000);
    A.entries[1].rawName = "";
    EXPECT_EQ(MessageOf([&] { U.LoadFromFile(Write(A)); }), Truncated);
    ASSERT_EQ(U.GetCount(), 3);
    EXPECT_EQ(U.GetFileName(0), "first.txt");
    EXPECT_EQ(U.Files[0].Length, 1);
    EXPECT_EQ(U.GetFileName(2), "");
    EXPECT_EQ(U.Files[2].Length, 0);

    // A count two too high: the extra entries are read from the trailer, and
    // the second of them comes up short in its words.
    Archive B = umodtest::WorkedExample();
    B.rawCount = Index(4);
    EXPECT_EQ(MessageOf([&] { U.LoadFromFile(Write(B)); }), Truncated);
    ASSERT_EQ(U.GetCount(), 4);
    EXPECT_EQ(U.GetFileName(1), "System\\Foo.ini");
}

// Each odd name length is followed by an ordinary entry that must still be
// read from the right place.
TEST_F(Reader, NameLengths) {
    const std::string Long(299, 'n');
    struct Case {
        const char* Name;
        Bytes Length;
        std::string Raw;
        std::string Expected;
    };
    const Case Cases[] = {
        {"length 0", Index(0), "", ""},
        {"length 0, long form", B("\x40\x00"sv), "", ""},
        {"length 1", Index(1), std::string(1, '\0'), ""},
        {"length 1, non-zero byte", Index(1), "X", ""},
        {"negative length", Index(-5), "", ""},
        {"terminator not zero", Index(4), "abcd", "abc"},
        {"length above 256", Index(300), Long + '\0', Long},
    };
    for (const Case& C : Cases) {
        Archive A;
        A.Add("odd", "first").Add("next.txt", "second");
        A.entries[0].rawNameLength = C.Length;
        A.entries[0].rawName = C.Raw;
        U.LoadFromFile(Write(A));
        ASSERT_EQ(U.GetCount(), 2) << C.Name;
        EXPECT_EQ(U.GetFileName(0), C.Expected) << C.Name;
        EXPECT_EQ(U.Files[0].Length, 5) << C.Name;
        EXPECT_EQ(U.GetFileName(1), "next.txt") << C.Name;
        EXPECT_EQ(U.Files[1].Offset, 5) << C.Name;
        EXPECT_EQ(U.Files[1].Length, 6) << C.Name;
    }
}

TEST_F(Reader, ASecondLoadReplacesTheFirst) {
    U.LoadFromFile(Write(umodtest::WorkedExample(), "one.umod"));
    Archive Other;
    Other.Add("only.bin", "z");
    const String Path = Write(Other, "two.umod");
    U.LoadFromFile(Path);
    EXPECT_EQ(U.ArchivePath, Path);
    ASSERT_EQ(U.GetCount(), 1);
    EXPECT_EQ(U.GetFileName(0), "only.bin");
}

// --------------------------------------------------------------- extraction

TEST_F(Reader, ExtractAllRecreatesStoredFoldersWithOrWithoutTrailingBackslash) {
    U.LoadFromFile(Write(umodtest::WorkedExample()));
    for (const String Folder : {"out1", "out2\\"}) {
        U.ExtractAll(Program(Folder));
        const String Base = Folder.back() == '\\' ? Folder : Folder + "\\";
        EXPECT_EQ(Get(Base + "Readme.txt"), "Hello") << Folder;
        EXPECT_EQ(Get(Base + "System\\Foo.ini"), "a=1") << Folder;
        EXPECT_TRUE(fs::is_directory(Disk(Base + "System"))) << Folder;
    }
    // The stored folders became real folders, not names with a backslash.
    EXPECT_TRUE(fs::is_regular_file(Root / "out1" / "System" / "Foo.ini"));
}

TEST_F(Reader, ExtractFileToAFolderOrToANamedFile) {
    U.LoadFromFile(Write(umodtest::WorkedExample()));
    U.ExtractFile(1, Program("Out\\"));
    EXPECT_EQ(Get("Out\\Foo.ini"), "a=1");
    EXPECT_FALSE(fs::exists(Disk("Out\\System")));
    U.ExtractFile(0, Program("deep\\er\\renamed.txt"));
    EXPECT_EQ(Get("deep\\er\\renamed.txt"), "Hello");
}

TEST_F(Reader, ExtractFileToATargetWithoutFolderPart) {
    U.LoadFromFile(Write(umodtest::WorkedExample()));
    const fs::path Cwd = fs::current_path();
    fs::current_path(Root);
    const std::string Message = MessageOf([&] { U.ExtractFile(1, "Foo.ini"); });
    fs::current_path(Cwd);
    EXPECT_EQ(Message, "Exception \"Das Verzeichnis kann nicht erstellt werden\" extracting file.");
    EXPECT_FALSE(fs::exists(Root / "Foo.ini"));
}

TEST_F(Reader, EmptyEntriesAndExistingTargetsAreReplaced) {
    Archive A;
    A.Add("same.txt", "first version").Add("empty.txt", "").Add("same.txt", "second");
    U.LoadFromFile(Write(A));
    Put("empty.txt", "previous contents");
    U.ExtractAll(Program(""));
    EXPECT_EQ(Get("same.txt"), "second");
    EXPECT_EQ(Get("empty.txt"), "");
    Put("same.txt", "a much longer previous content");
    U.ExtractFile(0, Program("same.txt"));
    EXPECT_EQ(Get("same.txt"), "first version");
}

// The entry's data must lie inside the archive before its target is touched.
TEST_F(Reader, DataPastTheEndFailsBeforeTheTargetIsTouched) {
    Archive A;
    A.Add("big.bin", std::string(200000, 'b')).Add("after.txt", "x");
    A.entries[0].length = 300000;
    U.LoadFromFile(Write(A));
    EXPECT_EQ(MessageOf([&] { U.ExtractFile(0, Program("one\\")); }),
              "Exception \"Stream-Read-Fehler\" extracting file.");
    EXPECT_FALSE(fs::exists(Disk("one")));
    EXPECT_EQ(MessageOf([&] { U.ExtractAll(Program("all")); }),
              "Exception \"Stream-Read-Fehler\" extracting files.");
    EXPECT_FALSE(fs::exists(Disk("all")));
}

// ExtractAll stops at the first entry it cannot extract: the earlier ones
// stay, the later ones are not attempted, nothing is made for the failing one.
TEST_F(Reader, ExtractAllStopsAtTheFirstRefusedEntry) {
    struct Case {
        const char* Name;
        std::string Stored;
        std::optional<std::uint32_t> Offset, Length;
        std::string Message;
    };
    const Case Cases[] = {
        {"parent folder", "..\\x.ini", {}, {}, "Stored name '..\\x.ini' is not a relative path"},
        {"parent inside",
         "sub\\..\\..\\x.ini",
         {},
         {},
         "Stored name 'sub\\..\\..\\x.ini' is not a relative path"},
        {"parent with slash",
         "sub/../x.ini",
         {},
         {},
         "Stored name 'sub/../x.ini' is not a relative path"},
        {"parent at the end", "sub\\..", {}, {}, "Stored name 'sub\\..' is not a relative path"},
        {"rooted", "\\etc\\x.ini", {}, {}, "Stored name '\\etc\\x.ini' is not a relative path"},
        {"rooted with slash",
         "/etc/x.ini",
         {},
         {},
         "Stored name '/etc/x.ini' is not a relative path"},
        {"drive", "C:x.ini", {}, {}, "Stored name 'C:x.ini' is not a relative path"},
        {"negative offset",
         "sub\\neg.ini",
         0x80000000u,
         {},
         "Stored file 'sub\\neg.ini' has a negative offset"},
        {"negative length",
         "sub\\neg.ini",
         {},
         0xFFFFFFFFu,
         "Stored file 'sub\\neg.ini' has a negative length"},
    };
    fs::create_directories(Root / "in");
    for (const Case& C : Cases) {
        Archive A;
        A.Add("a.txt", "A").Add(C.Stored, "X").Add("c.txt", "C");
        A.entries[1].offset = C.Offset;
        A.entries[1].length = C.Length;
        U.LoadFromFile(Write(A, "in\\a.umod"));
        const fs::path Out = Root / "in" / "out";
        fs::remove_all(Out);
        EXPECT_EQ(MessageOf([&] { U.ExtractAll(Program("in\\out")); }),
                  "Exception \"" + C.Message + "\" extracting files.")
            << C.Name;
        EXPECT_EQ(Get("in\\out\\a.txt"), "A") << C.Name;
        EXPECT_FALSE(fs::exists(Out / "c.txt")) << C.Name;
        EXPECT_FALSE(fs::exists(Out / "sub")) << C.Name;
        EXPECT_FALSE(fs::exists(Root / "in" / "x.ini")) << C.Name;

        EXPECT_EQ(MessageOf([&] { U.ExtractFile(1, Program("in\\one\\")); }),
                  "Exception \"" + C.Message + "\" extracting file.")
            << C.Name;
        EXPECT_FALSE(fs::exists(Root / "in" / "one")) << C.Name;
    }
}

TEST_F(Reader, NamesThatOnlyLookLikeParentFoldersAreExtracted) {
    Archive A;
#ifdef _WIN32
    // Win32 drops trailing dots, so such names are refused on Windows (see
    // below); dots in front are kept.
    A.Add(".a", "1").Add("..a\\.b\\c", "2");
    U.LoadFromFile(Write(A));
    U.ExtractAll(Program("out"));
    EXPECT_EQ(Get("out\\.a"), "1");
    EXPECT_EQ(Get("out\\..a\\.b\\c"), "2");
#else
    A.Add("...", "1").Add("..a\\b..\\c", "2");
    U.LoadFromFile(Write(A));
    U.ExtractAll(Program("out"));
    EXPECT_EQ(Get("out\\..."), "1");
    EXPECT_EQ(Get("out\\..a\\b..\\c"), "2");
#endif
}

TEST_F(Reader, EmptyStoredNameFailsCreatingTheFolderAsAFile) {
    Archive A;
    A.Add("", "x");
    U.LoadFromFile(Write(A));
    EXPECT_EQ(MessageOf([&] { U.ExtractAll(Program("out")); }),
              "Exception \"Datei " + Shown(Program("out\\")) +
                  " kann nicht erstellt werden\" extracting files.");
}

TEST_F(Reader, SlashIsAnOrdinaryCharacterOfTheFilePart) {
    Archive A;
    A.Add("a/b.txt", "slash");
    U.LoadFromFile(Write(A));
    EXPECT_EQ(MessageOf([&] { U.ExtractAll(Program("out")); }),
              "Exception \"Datei " + Shown(Program("out\\a/b.txt")) +
                  " kann nicht erstellt werden\" extracting files.");
    fs::create_directories(Root / "out" / "a");
    U.ExtractAll(Program("out"));
    EXPECT_EQ(Get("out\\a\\b.txt"), "slash");
}

TEST_F(Reader, NoFolderIsMadeForThePartInFrontOfASlash) {
    Archive A;
    A.Add("a/b\\c.txt", "slash");
    U.LoadFromFile(Write(A));
    EXPECT_EQ(MessageOf([&] { U.ExtractAll(Program("out")); }),
              "Exception \"Datei " + Shown(Program("out\\a/b\\c.txt")) +
                  " kann nicht erstellt werden\" extracting files.");
    EXPECT_TRUE(fs::is_directory(Root / "out"));
    EXPECT_FALSE(fs::exists(Root / "out" / "a"));
    fs::create_directories(Root / "out" / "a");
    U.ExtractAll(Program("out"));
    EXPECT_EQ(Get("out\\a\\b\\c.txt"), "slash");
}

TEST_F(Reader, StoredNamesReachTheFileSystemAsUtf8) {
    Archive A;
    A.Add(
        "\xC4rger\\\xDC"
        "bersicht \x80.txt",
        "umlauts");
    U.LoadFromFile(Write(A));
    U.ExtractAll(Program("out"));
#ifdef _WIN32
    // On Windows the stored bytes are the name in the ANSI code page.
    std::ifstream In(Root / "out" / L"\u00C4rger" / L"\u00DCbersicht \u20AC.txt");
#else
    std::ifstream In(Root / "out" / "\xC3\x84rger" /
                     "\xC3\x9C"
                     "bersicht \xE2\x82\xAC.txt");
#endif
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}), "umlauts");
}

TEST_F(Reader, ExtractionOpensTheArchiveAnewAndFailsUnwrappedWhenItIsGone) {
    for (const Archive& A : {umodtest::WorkedExample(), Archive{}}) {
        const String Path = Write(A);
        U.LoadFromFile(Path);
        fs::remove(Disk("a.umod"));
        const std::string Open = "Datei " + Shown(Path) +
                                 " kann nicht ge\xF6"
                                 "ffnet werden";
        EXPECT_EQ(MessageOf([&] { U.ExtractAll(Program("out")); }), Open);
        if (U.GetCount() > 0) {
            EXPECT_EQ(MessageOf([&] { U.ExtractFile(0, Program("out\\")); }), Open);
        }
    }
}

// The archive is held open while extracting, so an entry aimed at the archive
// itself cannot empty it.
TEST_F(Reader, AnEntryCannotOverwriteTheArchiveBeingRead) {
    const Bytes Data = umodtest::WorkedExample().Build();
    const String Path = Write(Data);
    U.LoadFromFile(Path);
    EXPECT_EQ(
        MessageOf([&] { U.ExtractFile(0, Path); }),
        "Exception \"Datei " + Shown(Path) + " kann nicht erstellt werden\" extracting file.");
    EXPECT_EQ(Get("a.umod"), std::string(Data.begin(), Data.end()));
}

TEST_F(Reader, EveryWayOutClosesTheFiles) {
    const int Before = OpenFileCount();
    MessageOf([&] { U.LoadFromFile(Write(WithRawCount(B("\x81")))); });
    MessageOf([&] { U.LoadFromFile(Write(B("short"))); });
    Archive A;
    A.Add("ok.txt", "ok").Add("bad.txt", "x");
    A.entries[1].length = 1000;
    U.LoadFromFile(Write(A));
    MessageOf([&] { U.ExtractAll(Program("out")); });
    MessageOf([&] { U.ExtractFile(1, Program("one\\")); });
    MessageOf([&] { U.ExtractFile(1, "nofolder"); });
    EXPECT_EQ(OpenFileCount(), Before);
    // Nothing keeps the partly written target locked.
    EXPECT_NO_THROW(TFileStream(Program("out\\bad.txt"), fmCreate));
}

TEST_F(Reader, IndexOutsideTheListIsARangeError) {
    U.LoadFromFile(Write(umodtest::WorkedExample()));
    const std::string Index2 =
        "Listenindex \xFC"
        "berschreitet das Maximum (2)";
    EXPECT_EQ(MessageOf([&] { U.GetFileName(2); }), Index2);
    EXPECT_EQ(MessageOf([&] { U.GetFileName(-1); }),
              "Listenindex \xFC"
              "berschreitet das Maximum (-1)");
    EXPECT_THROW(U.GetFileName(2), EListError);
    EXPECT_EQ(MessageOf([&] { U.ExtractFile(2, Program("out\\")); }),
              "Exception \"" + Index2 + "\" extracting file.");
    EXPECT_FALSE(fs::exists(Disk("out")));
}

// An empty folder is not the root folder.
TEST_F(Reader, EmptyTargetIsRefused) {
    Archive A;
    A.Add("umod_empty_target_test.txt", "x");
    U.LoadFromFile(Write(A));
    EXPECT_EQ(MessageOf([&] { U.ExtractAll(""); }),
              "Exception \"Das Verzeichnis kann nicht erstellt werden\" extracting files.");
    EXPECT_EQ(MessageOf([&] { U.ExtractFile(0, ""); }),
              "Exception \"Das Verzeichnis kann nicht erstellt werden\" extracting file.");
    EXPECT_FALSE(fs::exists("/umod_empty_target_test.txt"));
}

TEST_F(Reader, NulInAStoredFolderIsRefusedBeforeAnyFolderIsMade) {
    Archive A;
    A.Add("ok.txt", "1").Add("x\0\\y.txt"s, "2");
    U.LoadFromFile(Write(A));
    EXPECT_EQ(MessageOf([&] { U.ExtractAll(Program("out")); }),
              "Exception \"Datei " + Shown(Program("out\\x\0\\y.txt"s)) +
                  " kann nicht erstellt werden\" extracting files.");
    EXPECT_EQ(Get("out\\ok.txt"), "1");
    EXPECT_FALSE(fs::exists(Root / "out" / "x"));
}

// Files of 2 GiB and more: the size is compared whole, never cut to 32 bits.
TEST_F(Reader, FilesOf2GiBAndMoreFailTheSizeTest) {
    struct Case {
        const char* Name;
        std::int64_t At;
        std::optional<std::uint32_t> FileSize;
    };
    const Case Cases[] = {
        {"4 GiB and 81 bytes, trailer says 81", std::int64_t{1} << 32, {}},
        {"exactly 2 GiB, trailer says 2 GiB", (std::int64_t{1} << 31) - 81, 0x80000000u},
    };
    for (const Case& C : Cases) {
        Archive A = umodtest::WorkedExample();
        A.fileSize = C.FileSize;
        const Bytes Data = A.Build();
        // A sparse file: the example at its end, a hole in front.
        const fs::path Big = Root / "big.umod";
        ASSERT_TRUE(WriteAtOffset(Big, Data, C.At)) << C.Name;
        EXPECT_EQ(MessageOf([&] { U.LoadFromFile(Program("big.umod")); }),
                  "UMOD file is corrupt (size does not match).")
            << C.Name;
        EXPECT_EQ(U.GetCount(), 0) << C.Name;
        fs::remove(Big);
    }
}

// ------------------------------------------------- hostile target folders

namespace {

using umodtest::SnapshotOf;

// Stops the test program when an extraction hangs, e.g. on a pipe.
struct Watchdog {
#ifndef _WIN32
    Watchdog() { alarm(60); }
    ~Watchdog() { alarm(0); }
#endif
};

#ifdef _WIN32
constexpr bool OnWindows = true;
#else
constexpr bool OnWindows = false;
#endif

// What stands at a name, the name's link not followed.
struct Node {
    bool Exists = false;
    bool Folder = false;
    bool Regular = false;
    unsigned Links = 0;
    std::uint64_t Id = 0;  // the file's number on its volume
    unsigned Mode = 0;     // permission bits (Linux)
};

Node NodeAt(const fs::path& At) {
    Node N;
#ifdef _WIN32
    const DWORD Attributes = GetFileAttributesA(At.string().c_str());
    if (Attributes == INVALID_FILE_ATTRIBUTES) return N;
    N.Exists = true;
    const bool Link = (Attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    N.Folder = !Link && (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const HANDLE H = CreateFileA(
        At.string().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION Info;
    if (H != INVALID_HANDLE_VALUE && GetFileInformationByHandle(H, &Info)) {
        N.Regular = !Link && !N.Folder && GetFileType(H) == FILE_TYPE_DISK;
        N.Links = Info.nNumberOfLinks;
        N.Id = (std::uint64_t{Info.nFileIndexHigh} << 32) | Info.nFileIndexLow;
    }
    if (H != INVALID_HANDLE_VALUE) CloseHandle(H);
#else
    struct stat St;
    if (lstat(At.c_str(), &St) != 0) return N;
    N.Exists = true;
    N.Folder = S_ISDIR(St.st_mode);
    N.Regular = S_ISREG(St.st_mode);
    N.Links = static_cast<unsigned>(St.st_nlink);
    N.Id = St.st_ino;
    N.Mode = St.st_mode & 0777;
#endif
    return N;
}

enum class Planted {
    Regular,
    ReadOnly,
    SymlinkToFile,
    DanglingSymlink,
    SymlinkToFolder,
    HardLink,
    SymlinkToAHardLinkedFile,
    Fifo,
    Socket,
    Device,
    Folder
};

struct HostileCase {
    const char* Name;
    Planted What;
};

void PrintTo(const HostileCase& C, std::ostream* Os) { *Os << C.Name; }

// Root holds the archive and a sentinel tree beside the target folder "out";
// each case puts something at out/x.txt, the name the archive's entry takes.
class HostileTarget : public Reader, public testing::WithParamInterface<HostileCase> {
protected:
    void SetUp() override {
        Reader::SetUp();
        fs::create_directories(Root / "sentinel" / "dir");
        fs::create_directories(Root / "out");
        std::ofstream(Root / "sentinel" / "file.txt") << "outside";
        std::ofstream(Root / "sentinel" / "dir" / "inner.txt") << "inner";
        Archive A;
        A.Add("x.txt", "new data");
        U.LoadFromFile(Write(A));
    }

    // Puts the case's thing at out/x.txt; answers why it cannot, or "".
    std::string Plant(Planted What) {
        const fs::path At = Root / "out" / "x.txt";
        switch (What) {
            case Planted::Regular:
                std::ofstream(At) << "old contents, longer than the new";
#ifndef _WIN32
                fs::permissions(
                    At, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
                break;
            case Planted::ReadOnly:
                std::ofstream(At) << "old contents";
#ifdef _WIN32
                SetFileAttributesA(At.string().c_str(), FILE_ATTRIBUTE_READONLY);
#else
                fs::permissions(At, fs::perms::owner_read | fs::perms::group_read);
                if (geteuid() == 0) return "root may write any file";
#endif
                break;
            case Planted::SymlinkToFile:
            case Planted::DanglingSymlink:
            case Planted::SymlinkToFolder: {
                const fs::path To = Root / "sentinel" /
                                    (What == Planted::SymlinkToFile     ? "file.txt"
                                     : What == Planted::DanglingSymlink ? "made.txt"
                                                                        : "dir");
                if (std::string Why = MakeLink(To, At, What == Planted::SymlinkToFolder);
                    !Why.empty())
                    return Why;
                break;
            }
            case Planted::HardLink:
                fs::create_hard_link(Root / "sentinel" / "file.txt", At);
                break;
            case Planted::SymlinkToAHardLinkedFile:
                if (!fs::exists(Root / "sentinel" / "hard.txt"))
                    fs::create_hard_link(Root / "sentinel" / "file.txt",
                                         Root / "sentinel" / "hard.txt");
                return MakeLink(Root / "sentinel" / "file.txt", At, false);
#ifndef _WIN32
            case Planted::Fifo:
                if (mkfifo(At.c_str(), 0666) != 0) return "mkfifo: " + std::string(strerror(errno));
                break;
            case Planted::Socket: {
                const int S = socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un Addr{};
                Addr.sun_family = AF_UNIX;
                if (At.string().size() >= sizeof Addr.sun_path) return "socket path too long";
                std::strcpy(Addr.sun_path, At.c_str());
                const bool Bound =
                    S >= 0 && bind(S, reinterpret_cast<sockaddr*>(&Addr), sizeof Addr) == 0;
                if (S >= 0) close(S);
                if (!Bound) return "bind: " + std::string(strerror(errno));
                break;
            }
            case Planted::Device:
                // The null device's numbers, made in the scratch folder.
                if (mknod(At.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                    return "mknod is not allowed here: " + std::string(strerror(errno));
                break;
#else
            case Planted::Fifo:
            case Planted::Socket:
            case Planted::Device:
                return "not on Windows";
#endif
            case Planted::Folder:
                fs::create_directory(At);
                break;
        }
        return "";
    }
};

}  // namespace

// Names in Dir, sorted.
std::vector<std::string> NamesIn(const fs::path& Dir) {
    std::vector<std::string> Names;
    for (const auto& E : fs::directory_iterator(Dir)) Names.push_back(E.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}

// Whatever stands at the target's name, nothing outside the target folder is
// written, nothing waits, and the entry ends up as a new regular file of its
// own that took the name's place; a folder or a file the user may not write
// at the name fails and stays as it was. No temporary file is left beside it.
TEST_P(HostileTarget, NothingOutsideTheTargetChanges) {
    const HostileCase& C = GetParam();
    const fs::path At = Root / "out" / "x.txt";
    for (const bool All : {true, false}) {
        SCOPED_TRACE(All ? "ExtractAll" : "ExtractFile");
#ifdef _WIN32
        if (fs::exists(At)) SetFileAttributesA(At.string().c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
        RemoveAll(At);
        const std::string Why = Plant(C.What);
        if (!Why.empty()) GTEST_SKIP() << Why;
        const Node Before = NodeAt(At);
        ASSERT_TRUE(Before.Exists);
        const umodtest::TreeSnapshot Outside = SnapshotOf(Root, Root / "out");
        const umodtest::TreeSnapshot Inside = SnapshotOf(Root / "out");
        std::string Message;
        {
            [[maybe_unused]] Watchdog W;
            Message = MessageOf(
                [&] { All ? U.ExtractAll(Program("out")) : U.ExtractFile(0, Program("out\\")); });
        }
        EXPECT_EQ(SnapshotOf(Root, Root / "out"), Outside);
        EXPECT_EQ(NamesIn(Root / "out"), std::vector<std::string>{"x.txt"});
        const Node After = NodeAt(At);
        ASSERT_TRUE(After.Exists);
        // A link to a folder cannot be replaced by a file on Windows.
        if (C.What == Planted::Folder || C.What == Planted::ReadOnly ||
            (C.What == Planted::SymlinkToFolder && OnWindows)) {
            EXPECT_EQ(Message, "Exception \"Datei " + Shown(Program("out\\x.txt")) +
                                   " kann nicht erstellt werden\" extracting " +
                                   (All ? "files." : "file."));
            EXPECT_EQ(SnapshotOf(Root / "out"), Inside);
            continue;
        }
        EXPECT_EQ(Message, "(no exception)");
        ASSERT_TRUE(After.Regular);  // never read a pipe left in place
        EXPECT_EQ(After.Links, 1u);
        EXPECT_EQ(Get("out\\x.txt"), "new data");
        // Even a regular file of its own is replaced, never written into; its
        // permissions carry over.
        EXPECT_NE(After.Id, Before.Id);
#ifndef _WIN32
        if (C.What == Planted::Regular) {
            EXPECT_EQ(After.Mode, 0640u);
        }
#endif
    }
#ifdef _WIN32
    SetFileAttributesA(At.string().c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
}

const HostileCase HostileCases[] = {
    {"RegularFile", Planted::Regular},
    {"ReadOnlyFile", Planted::ReadOnly},
    {"SymlinkToAFileOutside", Planted::SymlinkToFile},
    {"DanglingSymlink", Planted::DanglingSymlink},
    {"SymlinkToAFolderOutside", Planted::SymlinkToFolder},
    {"HardLinkToAFileOutside", Planted::HardLink},
    {"SymlinkToAHardLinkedFileOutside", Planted::SymlinkToAHardLinkedFile},
#ifndef _WIN32
    {"Fifo", Planted::Fifo},
    {"Socket", Planted::Socket},
    {"Device", Planted::Device},
#endif
    {"Folder", Planted::Folder},
};

INSTANTIATE_TEST_SUITE_P(Planted, HostileTarget, testing::ValuesIn(HostileCases),
                         [](const testing::TestParamInfo<HostileCase>& I) {
                             return std::string(I.param.Name);
                         });

#ifdef _WIN32
// A stored name that Win32 would send to a device, or rewrite into another
// name (".. " is the parent folder once its blank is dropped), is never
// created: the entry fails as any create does, and nothing is written
// beside the target folder.
TEST_F(Reader, NamesThatWin32WouldRewriteOrSendToADeviceAreRefused) {
    const char* const Names[] = {
        "nul",      "NUL.txt", "con",       "Aux.log",          "prn",         "com1",
        "LPT9.dat", "CONIN$",  "conout$.x", "nul .txt",         "com\xB9",     "sub\\nul\\x.txt",
        "x.",       "x ",      "...",       ".. \\escaped.txt", "dir.\\x.txt", "sub\\ \\x.txt"};
    for (const char* Name : Names) {
        Archive A;
        A.Add(Name, "data");
        U.LoadFromFile(Write(A));
        const String Target = Program(String("out\\") + Name);
        EXPECT_EQ(MessageOf([&] { U.ExtractAll(Program("out")); }),
                  "Exception \"Datei " + Shown(Target) +
                      " kann nicht erstellt werden\" extracting files.")
            << Name;
        EXPECT_EQ(
            MessageOf([&] { U.ExtractFile(0, Target); }),
            "Exception \"Datei " + Shown(Target) + " kann nicht erstellt werden\" extracting file.")
            << Name;
        EXPECT_FALSE(fs::exists(Root / "escaped.txt")) << Name;
        for (const auto& E : fs::recursive_directory_iterator(Root / "out"))
            EXPECT_FALSE(E.is_regular_file()) << Name << ": " << E.path().string();
        fs::remove_all(Root / "out");
    }
}
#endif

// The archive reached under another name: an entry whose target is the
// archive's own file is refused and the archive keeps every byte.
TEST_F(Reader, TheArchiveUnderAnotherNameIsNeverATarget) {
    Archive A;
    A.Add("first.txt", "1").Add("a.umod", "four").Add("last.txt", "3");
    const Bytes Data = A.Build();
    const std::string Original(Data.begin(), Data.end());
    struct Case {
        const char* Name;
        String Open;
    };
    fs::create_directories(Root / "out");
    fs::create_directories(Root / "elsewhere");
    // The archive lies at out/a.umod, where its second entry goes.
    Write(Data, "out\\a.umod");
    fs::create_hard_link(Root / "out" / "a.umod", Root / "elsewhere" / "hard.umod");
#ifdef _WIN32
    // The same file spelled otherwise: slashes for backslashes, other letter case, and
    // the short name when the file system gives one.
    std::vector<Case> Cases = {
        {"hard link", Program("elsewhere\\hard.umod")},
        {"slashes", FromSystemPath(Root.string()) + "/out/a.umod"},
        {"letter case", Program("OUT\\A.UMOD")},
        {"its own name", Program("out\\a.umod")},
    };
    char Short[MAX_PATH];
    const DWORD ShortLength =
        GetShortPathNameA(Program("out\\a.umod").c_str(), Short, sizeof Short);
    if (ShortLength > 0 && ShortLength < sizeof Short && String(Short) != Program("out\\a.umod"))
        Cases.push_back({"short name", Short});
#else
    fs::create_symlink(Root / "out" / "a.umod", Root / "link.umod");
    const int Fd = open((Root / "out" / "a.umod").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(Fd, 0);
    const Case Cases[] = {
        {"symbolic link", Program("link.umod")},
        {"hard link", Program("elsewhere\\hard.umod")},
        {"descriptor", FromSystemPath("/proc/self/fd/" + std::to_string(Fd))},
        {"its own name", Program("out\\a.umod")},
    };
#endif
    for (const Case& C : Cases) {
        U.LoadFromFile(C.Open);
        const String Target = Shown(Program("out\\a.umod"));
        EXPECT_EQ(MessageOf([&] { U.ExtractAll(Program("out")); }),
                  "Exception \"Datei " + Shown(Target) +
                      " kann nicht erstellt werden\" extracting files.")
            << C.Name;
        EXPECT_EQ(Get("out\\first.txt"), "1") << C.Name;
        EXPECT_FALSE(fs::exists(Root / "out" / "last.txt")) << C.Name;
        EXPECT_EQ(
            MessageOf([&] { U.ExtractFile(1, Program("out\\")); }),
            "Exception \"Datei " + Shown(Target) + " kann nicht erstellt werden\" extracting file.")
            << C.Name;
        EXPECT_EQ(Get("out\\a.umod"), Original) << C.Name;
        EXPECT_EQ(NodeAt(Root / "out" / "a.umod").Links, 2u) << C.Name;
        fs::remove(Root / "out" / "first.txt");
    }
#ifndef _WIN32
    close(Fd);
#endif
}

// ------------------------------------------- replacing what stands at a name

namespace {

// What makes an entry fail once its target exists: the failure's inner
// message, how the archive is made for it, and what arms the failure once the
// archive is written (answering what disarms it).
struct Failing {
    const char* Name;
    std::string Inner;
    void (*Shape)(Archive&);
    std::function<void()> (*Arm)();
};

// Lets writes to files of this process stop at Limit bytes.
#ifndef _WIN32
std::function<void()> LimitFileSize(rlim_t Limit) {
    rlimit Old{};
    getrlimit(RLIMIT_FSIZE, &Old);
    const auto OldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit New = Old;
    New.rlim_cur = Limit;
    setrlimit(RLIMIT_FSIZE, &New);
    return [Old, OldHandler] {
        setrlimit(RLIMIT_FSIZE, &Old);
        signal(SIGXFSZ, OldHandler);
    };
}
#endif

}  // namespace

// An entry that fails over an existing file leaves that file whole and
// nothing beside it: not the data past the archive's end, not a write the
// disk refuses, not a close that reports a failure.
TEST_F(Reader, AFailingEntryLeavesTheExistingFileWhole) {
    const auto Nothing = [] { return std::function<void()>([] {}); };
    const Failing Cases[] = {
        {"data past the end", "Stream-Read-Fehler", [](Archive& A) { A.entries[0].length = 1000; },
         Nothing},
#ifndef _WIN32
        {"write refused", "Stream-Write-Fehler",
         [](Archive& A) { A.entries[0].data = B(std::string(100000, 'n')); },
         [] { return LimitFileSize(50000); }},
#endif
        {"close fails", "Stream-Write-Fehler", [](Archive&) {},
         [] {
             FileIoTest::Hooks.FailClose = true;
             return std::function<void()>([] { FileIoTest::Hooks.FailClose = false; });
         }},
    };
    fs::create_directories(Root / "out");
    for (const Failing& C : Cases) {
        Archive A;
        A.Add("x.txt", "new data");
        C.Shape(A);
        U.LoadFromFile(Write(A));
        const auto Disarm = C.Arm();
        for (const bool All : {true, false}) {
            Put("out\\x.txt", "old contents");
            const std::string Message = MessageOf(
                [&] { All ? U.ExtractAll(Program("out")) : U.ExtractFile(0, Program("out\\")); });
            EXPECT_EQ(Message,
                      "Exception \"" + C.Inner + "\" extracting " + (All ? "files." : "file."))
                << C.Name;
            EXPECT_EQ(Get("out\\x.txt"), "old contents") << C.Name;
            EXPECT_EQ(NamesIn(Root / "out"), std::vector<std::string>{"x.txt"}) << C.Name;
        }
        Disarm();
    }
}

#ifndef _WIN32
// A program that has the old file mapped keeps reading the old bytes, also
// past the new file's end: the old file is never cut short.
TEST_F(Reader, AMappedOldFileCanStillBeReadWhole) {
    Archive A;
    A.Add("x.txt", "short");
    U.LoadFromFile(Write(A));
    fs::create_directories(Root / "out");
    const std::string Old(3 * 4096, 'o');
    Put("out\\x.txt", Old);
    const int Fd = open((Root / "out" / "x.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(Fd, 0);
    void* Map = mmap(nullptr, Old.size(), PROT_READ, MAP_SHARED, Fd, 0);
    close(Fd);
    ASSERT_NE(Map, MAP_FAILED);
    U.ExtractAll(Program("out"));
    // A SIGBUS here ends the test program.
    EXPECT_EQ(std::string(static_cast<const char*>(Map), Old.size()), Old);
    munmap(Map, Old.size());
    EXPECT_EQ(Get("out\\x.txt"), "short");
}
#endif

// ---------------------------------------- links below the target folder

// A link among the stored folders is never followed, whether it names a
// folder outside or nothing: the entry fails with the create message and
// nothing outside changes. The target folder itself and the folders above
// it are the user's, and links there are followed.
TEST_F(Reader, LinksBelowTheTargetFolderAreNeverFollowed) {
    struct Case {
        const char* Name;
        std::string Stored;
        const char* LinkAt;  // below out
        const char* LinkTo;  // below sentinel
    };
    const Case Cases[] = {
        {"link to a folder outside", "sub\\x.txt", "sub", "dir"},
        {"deeper", "a\\sub\\x.txt", "a\\sub", "dir"},
        {"link to nothing", "sub\\x.txt", "sub", "made"},
        {"in front of a slash", "sub/x.txt", "sub", "dir"},
    };
    for (const Case& C : Cases) {
        RemoveAll(Root / "out");
        RemoveAll(Root / "sentinel");
        fs::create_directories(Root / "sentinel" / "dir");
        const fs::path Link = Disk(String("out\\") + C.LinkAt);
        fs::create_directories(Link.parent_path());
        if (const std::string Why = MakeLink(Root / "sentinel" / C.LinkTo, Link, true);
            !Why.empty()) {
            RecordProperty(C.Name, "skipped: " + Why);
            continue;
        }
        Archive A;
        A.Add(C.Stored, "data");
        U.LoadFromFile(Write(A));
        const umodtest::TreeSnapshot Outside = SnapshotOf(Root, Root / "out");
        const String Target = Program("out\\" + C.Stored);
        EXPECT_EQ(MessageOf([&] { U.ExtractAll(Program("out")); }),
                  "Exception \"Datei " + Shown(Target) +
                      " kann nicht erstellt werden\" extracting files.")
            << C.Name;
        // The part of the target that is the stored name is the archive's.
        EXPECT_EQ(
            MessageOf([&] { U.ExtractFile(0, Target); }),
            "Exception \"Datei " + Shown(Target) + " kann nicht erstellt werden\" extracting file.")
            << C.Name;
        EXPECT_EQ(SnapshotOf(Root, Root / "out"), Outside) << C.Name;
        EXPECT_FALSE(fs::exists(Root / "sentinel" / "made")) << C.Name;
    }
    // Links the user made: the target folder and a folder above it.
    fs::create_directories(Root / "real" / "deep");
    for (const auto& [To, At] : {std::pair{Root / "real", Root / "above"},
                                 std::pair{Root / "real" / "deep", Root / "dest"}})
        if (const std::string Why = MakeLink(To, At, true); !Why.empty()) GTEST_SKIP() << Why;
    Archive A;
    A.Add("sub\\x.txt", "data");
    U.LoadFromFile(Write(A));
    U.ExtractAll(Program("dest"));
    U.ExtractFile(0, Program("above\\deep\\other\\y.txt"));
    EXPECT_EQ(Get("real\\deep\\sub\\x.txt"), "data");
    EXPECT_EQ(Get("real\\deep\\other\\y.txt"), "data");
}

// A folder the reader walked cannot be swapped for a link between the walk
// and the create to send the file elsewhere. On Linux the file is created in
// the folder the walk reached, and the next entry's walk refuses the link.
// Windows holds the walked folders, so the swap itself fails; Wine does not,
// and there the create finds the file made elsewhere and takes it back.
TEST_F(Reader, AFolderSwappedForALinkDuringTheRunIsNotFollowed) {
    fs::create_directories(Root / "sentinel" / "dir");
    Archive A;
    A.Add("sub\\a.txt", "first").Add("sub\\b.txt", "second");
    U.LoadFromFile(Write(A));
    static fs::path Swap;
    static bool Swapped;
    Swap = Root;
    Swapped = false;
    FileIoTest::Hooks.AfterWalk = [] {
        FileIoTest::Hooks.AfterWalk = nullptr;
        std::error_code Ec;
        fs::rename(Swap / "out" / "sub", Swap / "out" / "moved", Ec);
        Swapped = !Ec && MakeLink(Swap / "sentinel" / "dir", Swap / "out" / "sub", true).empty();
    };
    const umodtest::TreeSnapshot Outside = SnapshotOf(Root, Root / "out");
    const std::string Message = MessageOf([&] { U.ExtractAll(Program("out")); });
    FileIoTest::Hooks.AfterWalk = nullptr;
    EXPECT_EQ(SnapshotOf(Root, Root / "out"), Outside);
#ifdef _WIN32
    if (!Swapped) {
        EXPECT_EQ(Message, "(no exception)");
        EXPECT_EQ(Get("out\\sub\\b.txt"), "second");
    } else {
        EXPECT_EQ(Message, "Exception \"Datei " + Shown(Program("out\\sub\\a.txt")) +
                               " kann nicht erstellt werden\" extracting files.");
    }
#else
    ASSERT_TRUE(Swapped);
    EXPECT_EQ(Message, "Exception \"Datei " + Shown(Program("out\\sub\\b.txt")) +
                           " kann nicht erstellt werden\" extracting files.");
    EXPECT_EQ(Get("out\\moved\\a.txt"), "first");
#endif
}

#ifndef _WIN32
// An archive that is a pipe, a device or a folder is refused at once with
// the open message; nothing waits for a writer.
TEST_F(Reader, AnArchiveThatIsNoRegularFileIsRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo((Root / "pipe.umod").c_str(), 0666), 0);
    fs::create_directories(Root / "folder.umod");
    for (const String& Path : {Program("pipe.umod"), String("/dev/zero"), Program("folder.umod")}) {
        [[maybe_unused]] Watchdog W;
        EXPECT_EQ(MessageOf([&] { U.LoadFromFile(Path); }), "Datei " + Shown(Path) +
                                                                " kann nicht ge\xF6"
                                                                "ffnet werden");
    }
    // Loaded, then the archive's name is taken by a pipe.
    const String Path = Write(umodtest::WorkedExample(), "later.umod");
    U.LoadFromFile(Path);
    fs::remove(Root / "later.umod");
    ASSERT_EQ(mkfifo((Root / "later.umod").c_str(), 0666), 0);
    [[maybe_unused]] Watchdog W;
    EXPECT_EQ(MessageOf([&] { U.ExtractAll(Program("out")); }), "Datei " + Shown(Path) +
                                                                    " kann nicht ge\xF6"
                                                                    "ffnet werden");
}

// The target folder as a Linux user types it: "/" between its folders, any
// number of them missing, and "~" for the home folder.
TEST_F(Reader, TargetFoldersTypedTheLinuxWay) {
    const std::string Base = FromSystemPath(Root.string());
    const std::string Linux = Root.string();
    struct Case {
        const char* Name;
        String Folder;
    };
    const Case Cases[] = {
        {"slashes, two levels missing", Linux + "/new1/new2"},
        {"slashes, trailing", Linux + "/new1/new2/"},
        {"mixed", Base + "\\new1/new2"},
        {"home", "~/new1/new2"},
        {"home, backslash", "~\\new1\\new2"},
    };
    const char* const OldHome = std::getenv("HOME");
    const std::string SavedHome = OldHome ? OldHome : "";
    setenv("HOME", Root.c_str(), 1);
    U.LoadFromFile(Write(umodtest::WorkedExample()));
    for (const Case& C : Cases) {
        fs::remove_all(Root / "new1");
        U.ExtractAll(C.Folder);
        EXPECT_EQ(Get("new1\\new2\\Readme.txt"), "Hello") << C.Name;
        EXPECT_EQ(Get("new1\\new2\\System\\Foo.ini"), "a=1") << C.Name;
        fs::remove_all(Root / "new1");
        String Folder = C.Folder;
        if (Folder.back() == '/') Folder.pop_back();
        U.ExtractFile(1, Folder + "\\System\\Foo.ini");
        EXPECT_EQ(Get("new1\\new2\\System\\Foo.ini"), "a=1") << C.Name;
    }
    if (OldHome)
        setenv("HOME", SavedHome.c_str(), 1);
    else
        unsetenv("HOME");
}
#endif
