// TUMOD on archives made by the test writer: loading, its failures and the
// state they leave, and extraction of one entry or all of them.
#include <gtest/gtest.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scratchdir.h"
#include "umodwriter.h"
#include "ut_umods.h"

namespace fs = std::filesystem;
using umodtest::Archive;
using umodtest::B;
using umodtest::Bytes;
using umodtest::Index;
using namespace std::literals;

namespace {

class Reader : public ScratchDirTest {
protected:
    fs::path Disk(const String& Rest) const { return ToSystemPath(Program(Rest)); }

    String Write(const Bytes& Data, const String& Name = "a.umod") const {
        // The writer hands an empty vector's null data pointer to fwrite.
        if (Data.empty()) std::ofstream(Disk(Name), std::ios::binary | std::ios::trunc);
        else umodtest::WriteFile(Disk(Name), Data);
        return Program(Name);
    }
    String Write(const Archive& A, const String& Name = "a.umod") const { return Write(A.Build(), Name); }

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

template <typename F>
std::string MessageOf(F Fn) {
    try {
        Fn();
    } catch (const Exception& E) {
        return E.Message();
    }
    return "(no exception)";
}

const std::string RangeError = "Error \"Fehler bei Bereichspr\xFC" "fung\" reading UMOD directory.";
const std::string Truncated = "Error \"Directory runs past the end of the file\" reading UMOD directory.";

Archive WithRawCount(Bytes Count) {
    Archive A = umodtest::WorkedExample();
    A.rawCount = std::move(Count);
    return A;
}

int OpenFileCount() {
    int N = 0;
    for ([[maybe_unused]] const auto& E : fs::directory_iterator("/proc/self/fd")) ++N;
    return N;
}

}  // namespace

// ---------------------------------------------------------------- ReadIndex

TEST_F(Reader, ReadIndexDecodesEveryEncodingAndStopsAfterFiveBytes) {
    struct Case { std::string_view Bytes; std::int32_t Value; std::int32_t Used; };
    const Case Cases[] = {
        {"\x00"sv, 0, 1}, {"\x05", 5, 1}, {"\x3F", 63, 1}, {"\xBF", -63, 1}, {"\x80", 0, 1},
        {"\x40\x01", 64, 2}, {"\x6C\x04", 300, 2}, {"\x7F\x7F", 8191, 2}, {"\x40\x80\x01", 8192, 3},
        {"\x40\x80\x80\x01", 1048576, 4}, {"\x40\x80\x80\x80\x01", 134217728, 5},
        {"\x7F\xFF\xFF\xFF\x0F", 2147483647, 5}, {"\x81", -1, 1}, {"\xC0\x01", -64, 2},
        {"\xEC\x04", -300, 2}, {"\x40\x00"sv, 0, 2}, {"\xC0\x80\x00"sv, 0, 3},
        {"\x7F\xFF\xFF\xFF\xFF", -1, 5}, {"\x40\x80\x80\x80\x10", -2147483647 - 1, 5},
        {"\x7F\xFF\xFF\xFF\x07", 1073741823, 5},
    };
    for (const Case& C : Cases) {
        // A byte 0xFF after every index: a sixth byte must never be taken.
        const String Path = Write(B(std::string(C.Bytes) + "\xFF"), "index");
        TFileStream S(Path, fmOpenRead | fmShareDenyNone);
        EXPECT_EQ(U.ReadIndex(S), C.Value) << testing::PrintToString(C.Bytes);
        EXPECT_EQ(S.Position(), C.Used) << testing::PrintToString(C.Bytes);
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
    struct Case { const char* Name; Bytes Data; std::string Message; std::uint32_t Signature; std::int32_t FileSize; };
    const Case Cases[] = {
        {"empty file", {}, "File is not an UMOD.", 0, 0},
        {"short file, no signature", B("0123456789"), "File is not an UMOD.", 0x33323130, 0x3938},
        {"short file starting with the signature", B("\xA3\xC5\xE3\x9F\x08\x00\x00\x00\x0C"sv),
         "Unknown UMOD version.", 0x9FE3C5A3, 12},
        {"version 2", Version2.Build(), "Unknown UMOD version.", 0x9FE3C5A3, 81},
        {"version before size", Version2BadSize.Build(), "Unknown UMOD version.", 0x9FE3C5A3, 5},
        {"signature before version", BadSigVersion2.Build(), "File is not an UMOD.", 0x9FE3C5A4, 81},
        {"size one byte off", SizeOff.Build(), "UMOD file is corrupt (size does not match).", 0x9FE3C5A3, 80},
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
    EXPECT_EQ(MessageOf([&] { U.LoadFromFile(Missing); }), "Datei " + Missing + " kann nicht ge\xF6" "ffnet werden");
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
    struct Case { const char* Name; Archive A; std::string Message; };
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
    struct Case { const char* Name; Bytes Length; std::string Raw; std::string Expected; };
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

TEST_F(Reader, DataPastTheEndFailsAndKeepsWhatWasCopied) {
    Archive A;
    A.Add("big.bin", std::string(200000, 'b')).Add("after.txt", "x");
    A.entries[0].length = 300000;
    U.LoadFromFile(Write(A));
    EXPECT_EQ(MessageOf([&] { U.ExtractFile(0, Program("one\\")); }), "Exception \"Stream-Read-Fehler\" extracting file.");
    const std::string Kept = Get("one\\big.bin");
    EXPECT_GT(Kept.size(), 0u);
    EXPECT_LT(Kept.size(), 300000u);
    EXPECT_EQ(Kept, std::string(Kept.size(), 'b'));
    EXPECT_EQ(MessageOf([&] { U.ExtractAll(Program("all")); }), "Exception \"Stream-Read-Fehler\" extracting files.");
    EXPECT_TRUE(fs::exists(Disk("all\\big.bin")));
    EXPECT_FALSE(fs::exists(Disk("all\\after.txt")));
}

// ExtractAll stops at the first entry it cannot extract: the earlier ones
// stay, the later ones are not attempted, nothing is made for the failing one.
TEST_F(Reader, ExtractAllStopsAtTheFirstRefusedEntry) {
    struct Case { const char* Name; std::string Stored; std::optional<std::uint32_t> Offset, Length; std::string Message; };
    const Case Cases[] = {
        {"parent folder", "..\\x.ini", {}, {}, "Stored name '..\\x.ini' is not a relative path"},
        {"parent inside", "sub\\..\\..\\x.ini", {}, {}, "Stored name 'sub\\..\\..\\x.ini' is not a relative path"},
        {"parent with slash", "sub/../x.ini", {}, {}, "Stored name 'sub/../x.ini' is not a relative path"},
        {"parent at the end", "sub\\..", {}, {}, "Stored name 'sub\\..' is not a relative path"},
        {"rooted", "\\etc\\x.ini", {}, {}, "Stored name '\\etc\\x.ini' is not a relative path"},
        {"rooted with slash", "/etc/x.ini", {}, {}, "Stored name '/etc/x.ini' is not a relative path"},
        {"drive", "C:x.ini", {}, {}, "Stored name 'C:x.ini' is not a relative path"},
        {"negative offset", "sub\\neg.ini", 0x80000000u, {}, "Stored file 'sub\\neg.ini' has a negative offset"},
        {"negative length", "sub\\neg.ini", {}, 0xFFFFFFFFu, "Stored file 'sub\\neg.ini' has a negative length"},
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
        EXPECT_EQ(MessageOf([&] { U.ExtractAll(Program("in\\out")); }), "Exception \"" + C.Message + "\" extracting files.")
            << C.Name;
        EXPECT_EQ(Get("in\\out\\a.txt"), "A") << C.Name;
        EXPECT_FALSE(fs::exists(Out / "c.txt")) << C.Name;
        EXPECT_FALSE(fs::exists(Out / "sub")) << C.Name;
        EXPECT_FALSE(fs::exists(Root / "in" / "x.ini")) << C.Name;

        EXPECT_EQ(MessageOf([&] { U.ExtractFile(1, Program("in\\one\\")); }), "Exception \"" + C.Message + "\" extracting file.")
            << C.Name;
        EXPECT_FALSE(fs::exists(Root / "in" / "one")) << C.Name;
    }
}

TEST_F(Reader, NamesThatOnlyLookLikeParentFoldersAreExtracted) {
    Archive A;
    A.Add("...", "1").Add("..a\\b..\\c", "2");
    U.LoadFromFile(Write(A));
    U.ExtractAll(Program("out"));
    EXPECT_EQ(Get("out\\..."), "1");
    EXPECT_EQ(Get("out\\..a\\b..\\c"), "2");
}

TEST_F(Reader, EmptyStoredNameFailsCreatingTheFolderAsAFile) {
    Archive A;
    A.Add("", "x");
    U.LoadFromFile(Write(A));
    EXPECT_EQ(MessageOf([&] { U.ExtractAll(Program("out")); }),
              "Exception \"Datei " + Program("out\\") + " kann nicht erstellt werden\" extracting files.");
}

TEST_F(Reader, SlashIsAnOrdinaryCharacterOfTheFilePart) {
    Archive A;
    A.Add("a/b.txt", "slash");
    U.LoadFromFile(Write(A));
    EXPECT_EQ(MessageOf([&] { U.ExtractAll(Program("out")); }),
              "Exception \"Datei " + Program("out\\a/b.txt") + " kann nicht erstellt werden\" extracting files.");
    fs::create_directories(Root / "out" / "a");
    U.ExtractAll(Program("out"));
    EXPECT_EQ(Get("out\\a\\b.txt"), "slash");
}

TEST_F(Reader, NoFolderIsMadeForThePartInFrontOfASlash) {
    Archive A;
    A.Add("a/b\\c.txt", "slash");
    U.LoadFromFile(Write(A));
    EXPECT_EQ(MessageOf([&] { U.ExtractAll(Program("out")); }),
              "Exception \"Datei " + Program("out\\a/b\\c.txt") + " kann nicht erstellt werden\" extracting files.");
    EXPECT_TRUE(fs::is_directory(Root / "out"));
    EXPECT_FALSE(fs::exists(Root / "out" / "a"));
    fs::create_directories(Root / "out" / "a");
    U.ExtractAll(Program("out"));
    EXPECT_EQ(Get("out\\a\\b\\c.txt"), "slash");
}

TEST_F(Reader, StoredNamesReachTheFileSystemAsUtf8) {
    Archive A;
    A.Add("\xC4rger\\\xDC" "bersicht \x80.txt", "umlauts");
    U.LoadFromFile(Write(A));
    U.ExtractAll(Program("out"));
    std::ifstream In(Root / "out" / "\xC3\x84rger" / "\xC3\x9C" "bersicht \xE2\x82\xAC.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}), "umlauts");
}

TEST_F(Reader, ExtractionOpensTheArchiveAnewAndFailsUnwrappedWhenItIsGone) {
    for (const Archive& A : {umodtest::WorkedExample(), Archive{}}) {
        const String Path = Write(A);
        U.LoadFromFile(Path);
        fs::remove(Disk("a.umod"));
        const std::string Open = "Datei " + Path + " kann nicht ge\xF6" "ffnet werden";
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
    EXPECT_EQ(MessageOf([&] { U.ExtractFile(0, Path); }),
              "Exception \"Datei " + Path + " kann nicht erstellt werden\" extracting file.");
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
