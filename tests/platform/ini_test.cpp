// Settings files: reading as the Windows profile-string functions do,
// writing in place, whole numbers, and the per-user copy of an installed
// program's settings.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "IniFiles.h"
#include "scratchdir.h"

namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = umodtest::MakeTempFolder(::testing::TempDir() + "ini_test_");
        ASSERT_FALSE(Dir.empty());
        Path = Dir + "/scrynex.ini";
#ifndef _WIN32
        // No test reaches the real configuration folder.
        ASSERT_EQ(::setenv("XDG_CONFIG_HOME", (Dir + "/config").c_str(), 1), 0);
        ASSERT_EQ(::setenv("HOME", (Dir + "/home").c_str(), 1), 0);
#endif
    }
    void TearDown() override {
        Unlock(Dir);
        std::error_code Ec;
        fs::remove_all(Dir, Ec);
    }
    // Gives the owner back every right on Folder and the folders below it.
    static void Unlock(const fs::path& Folder) {
        std::error_code Ec;
        fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add, Ec);
        for (const auto& E : fs::directory_iterator(Folder, Ec))
            if (E.is_directory(Ec) && !E.is_symlink(Ec)) Unlock(E.path());
    }

    void Put(const std::string& Bytes) const { Put(Path, Bytes); }
    static void Put(const std::string& File, const std::string& Bytes) {
        std::ofstream(File, std::ios::binary) << Bytes;
    }
    std::string Get() const { return Get(Path); }
    static std::string Get(const std::string& File) {
        std::ifstream In(File, std::ios::binary);
        return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> FolderEntries() const { return FolderEntries(Dir); }
    static std::vector<std::string> FolderEntries(const std::string& Folder) {
        std::vector<std::string> Names;
        for (const auto& E : fs::directory_iterator(Folder))
            Names.push_back(E.path().filename().string());
        return Names;
    }

    std::string Dir;
    std::string Path;
};

// The file as a write leaves it, given the file the Linux layer writes. The
// Linux layer changes one line and keeps every other byte; on Windows the
// profile functions write the whole file anew from what they read, so every
// line ends in CR LF and blank lines are gone.
std::string AsWritten(const std::string& Text) {
#ifdef _WIN32
    std::string Out;
    std::size_t Start = 0;
    while (Start < Text.size()) {
        std::size_t End = Text.find_first_of("\r\n", Start);
        if (End == std::string::npos) End = Text.size();
        if (End > Start) Out += Text.substr(Start, End - Start) + "\r\n";
        Start = End + (Text.compare(End, 2, "\r\n") == 0 ? 2 : 1);
    }
    return Out;
#else
    return Text;
#endif
}

// A path as the messages show it: with "/" between folders on Linux.
std::string Shown(std::string Path) {
#ifndef _WIN32
    for (char& C : Path)
        if (C == '\\') C = '/';
#endif
    return Path;
}

// ---- reading ---------------------------------------------------------------

TEST_F(IniFileTest, ReadsNamesValuesQuotesCommentsAndDuplicates) {
    Put("Orphan=before any section\r\n"
        "[Other]\r\n"
        "Key=other section\r\n"
        "[ Main ]\r\n"
        "  DestPath  =   C:\\Archive\\Mods   \r\n"
        "Quoted=\"  padded  \"\r\n"
        "EmptyQuotes=\"\"\r\n"
        "OneQuote=\"\r\n"
        "Unbalanced=\"abc\r\n"
        "Single='abc'\r\n"
        "Inner=a\"b\"c\r\n"
        "Twice=\"\"x\"\"\r\n"
        "; Commented=yes\r\n"
        "   ;Indented=yes\r\n"
        "Tail=v ;x\r\n"
        "NoEquals\r\n"
        "Empty=\r\n"
        "Dup=first\r\n"
        "dup=second\r\n"
        "Eq=a=b\r\n"
        "[main]\r\n"
        "Later=second section of the same name\r\n"
        "Dup=third\r\n");
    TIniFile Ini(Path);

    struct Case {
        const char* Section;
        const char* Ident;
        const char* Expected;
    };
    const Case Cases[] = {
        {"Main", "DestPath", "C:\\Archive\\Mods"},
        {"MAIN", "destpath", "C:\\Archive\\Mods"},
        {" Main ", " DestPath ", "C:\\Archive\\Mods"},
        {"Main", "Quoted", "  padded  "},
        {"Main", "EmptyQuotes", ""},
        {"Main", "OneQuote", "\""},
        {"Main", "Unbalanced", "\"abc"},
#ifdef _WIN32
        // The profile functions drop single quotes too.
        {"Main", "Single", "abc"},
#else
        {"Main", "Single", "'abc'"},
#endif
        {"Main", "Inner", "a\"b\"c"},
        {"Main", "Twice", "\"x\""},
        {"Main", "Commented", "<default>"},
#ifdef _WIN32
        // A comment line is found when the whole "; name" is asked for.
        {"Main", "; Commented", "yes"},
#else
        {"Main", "; Commented", "<default>"},
#endif
        {"Main", "Indented", "<default>"},
        {"Main", "Tail", "v ;x"},
        {"Main", "NoEquals", "<default>"},
        {"Main", "Empty", ""},
        {"Main", "Dup", "first"},
        {"Main", "Eq", "a=b"},
        {"Main", "Later", "<default>"},
        {"Main", "Key", "<default>"},
        {"Other", "Key", "other section"},
        {"Main", "Orphan", "<default>"},
        {"Missing", "Key", "<default>"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(Ini.ReadString(C.Section, C.Ident, "<default>"), C.Expected)
            << "[" << C.Section << "] " << C.Ident;
}

TEST_F(IniFileTest, ReadsEveryKindOfLineEnd) {
    for (const std::string End : {"\r\n", "\n", "\r"}) {
        Put("[Main]" + End + "A=1" + End + End + "B=two" + End + "[Next]" + End + "C=3");
        TIniFile Ini(Path);
        SCOPED_TRACE(End == "\r\n" ? "CR LF" : End == "\n" ? "LF" : "CR");
        EXPECT_EQ(Ini.ReadString("Main", "A", "?"), "1");
        EXPECT_EQ(Ini.ReadString("Main", "B", "?"), "two");
        EXPECT_EQ(Ini.ReadString("Main", "C", "?"), "?");
        EXPECT_EQ(Ini.ReadString("Next", "C", "?"), "3");
    }
}

TEST_F(IniFileTest, MissingFileAnswersDefaults) {
    TIniFile Ini(Path);
    EXPECT_EQ(Ini.ReadString("Main", "Lang", "dflt"), "dflt");
    EXPECT_EQ(Ini.ReadInteger("Main", "PosX", -7), -7);
    EXPECT_FALSE(fs::exists(Path));
}

TEST_F(IniFileTest, ReadStringAnswersAtMost2047Characters) {
    const std::string Long(3000, 'a');
    Put("[Main]\r\nLong=" + Long + "\r\nExact=" + Long.substr(0, 2047) + "\r\n");
    TIniFile Ini(Path);
    EXPECT_EQ(Ini.ReadString("Main", "Long", ""), Long.substr(0, 2047));
    EXPECT_EQ(Ini.ReadString("Main", "Exact", ""), Long.substr(0, 2047));
    EXPECT_EQ(Ini.ReadString("Main", "Missing", Long), Long.substr(0, 2047));
}

TEST_F(IniFileTest, KeepsWindows1252BytesAndConvertsAUtf8File) {
    // "Zielordner für Übungen" in Windows-1252.
    const std::string Ansi =
        "Zielordner f\xFCr \xDC"
        "bungen";
    Put("[Main]\r\nDestPath=" + Ansi + "\r\n");
    EXPECT_EQ(TIniFile(Path).ReadString("Main", "DestPath", ""), Ansi);

    Put("\xEF\xBB\xBF[Main]\r\nDestPath=Zielordner f\xC3\xBCr \xC3\x9C"
        "bungen\r\n"
        "Other=\xE2\x82\xAC\r\n");
    TIniFile Ini(Path);
    EXPECT_EQ(Ini.ReadString("Main", "DestPath", ""), Ansi);
    EXPECT_EQ(Ini.ReadString("Main", "Other", ""), "\x80");  // the euro sign

    // A write keeps the mark and the other lines, and stores UTF-8.
    Ini.WriteString("Main", "Lang",
                    "Fran\xE7"
                    "ais");
    EXPECT_EQ(Get(),
              "\xEF\xBB\xBF[Main]\r\nDestPath=Zielordner f\xC3\xBCr \xC3\x9C"
              "bungen\r\n"
              "Other=\xE2\x82\xAC\r\nLang=Fran\xC3\xA7"
              "ais\r\n");
    EXPECT_EQ(Ini.ReadString("Main", "Lang", ""),
              "Fran\xE7"
              "ais");
}

// ---- whole numbers ---------------------------------------------------------

TEST_F(IniFileTest, ReadIntegerTable) {
    constexpr std::int32_t Dflt = 4711;
    struct Case {
        const char* Text;
        std::int32_t Expected;
    };
    const Case Cases[] = {
        {"0", 0},
        {"42", 42},
        {"007", 7},
        {"-17", -17},
        {"+5", 5},
        {"\"   5\"", 5},  // blanks kept by the quotes reach the conversion
        {"-0", 0},
        {"$1F", 31},
        {"$1f", 31},
        {"0x1F", 31},
        {"0X1F", 31},
        {"x1F", 31},
        {"X1F", 31},
        {"-$1F", -31},
        {"+$1F", 31},
        {"-0x1F", -31},
        {"\"$1F\"", 31},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", Dflt},
        {"-2147483649", Dflt},
        {"4294967296", Dflt},
        {"99999999999999999999", Dflt},
        {"$FFFFFFFF", -1},
        {"0xFFFFFFFF", -1},
        {"$7FFFFFFF", INT32_MAX},
        {"$80000000", INT32_MIN},
        {"$100000000", Dflt},
        {"$000000001", Dflt},  // nine hexadecimal digits
        {"", Dflt},
        {"\"\"", Dflt},
        {"$", Dflt},
        {"0x", Dflt},
        {"x", Dflt},
        {"-", Dflt},
        {"+", Dflt},
        {"5x", Dflt},
        {"1F", Dflt},
        {"12 3", Dflt},
        {"\"5 \"", Dflt},
        {"$1G", Dflt},
        {"--5", Dflt},
        {"- 5", Dflt},
        {"1.5", Dflt},
        {"five", Dflt},
    };
    for (const Case& C : Cases) {
        Put(std::string("[Main]\r\nN = ") + C.Text + "\r\n");
        EXPECT_EQ(TIniFile(Path).ReadInteger("Main", "N", Dflt), C.Expected) << "N = " << C.Text;
    }
}

TEST_F(IniFileTest, WriteIntegerWritesPlainDecimal) {
    TIniFile Ini(Path);
    for (const std::int32_t V : {0, 31, -31, INT32_MAX, INT32_MIN}) {
        Ini.WriteInteger("Main", "PosX", V);
        EXPECT_EQ(Get(), "[Main]\r\nPosX=" + std::to_string(V) + "\r\n");
        EXPECT_EQ(Ini.ReadInteger("Main", "PosX", 12345), V);
    }
}

// ---- writing ---------------------------------------------------------------

TEST_F(IniFileTest, CreatesAMissingFileWithKeysInWritingOrder) {
    TIniFile Ini(Path);
    Ini.WriteString("Main", "DestPath", "C:\\Spiele");
    Ini.WriteInteger("Main", "PosX", -120);
    Ini.WriteInteger("Main", "PosY", 45);
    Ini.WriteString("Main", "Lang", "German");
    EXPECT_EQ(Get(), "[Main]\r\nDestPath=C:\\Spiele\r\nPosX=-120\r\nPosY=45\r\nLang=German\r\n");

    // The second close rewrites the same four lines in place.
    Ini.WriteString("Main", "DestPath", "");
    Ini.WriteInteger("Main", "PosX", 3);
    Ini.WriteInteger("Main", "PosY", -4);
    Ini.WriteString("Main", "Lang", "English");
    EXPECT_EQ(Get(), "[Main]\r\nDestPath=\r\nPosX=3\r\nPosY=-4\r\nLang=English\r\n");
    EXPECT_EQ(Ini.ReadString("Main", "DestPath", "dflt"), "");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"scrynex.ini"});  // no temporary files left
}

TEST_F(IniFileTest, ReplacesAValueInPlaceKeepingEveryOtherLine) {
    Put("; settings of Scrynex\n"
        "[Other]\n"
        "PosX=999\n"
        "\n"
        "[main]\n"
        "; where the window was\n"
        "  PosX  =  10  \n"
        "not a key\n"
        "PosX=20\n"
        "PosY=5\n"
        "\n"
        "[Main]\n"
        "PosX=30\n");
    TIniFile Ini(Path);
    Ini.WriteInteger("MAIN", "posx", -3);
    EXPECT_EQ(Get(), AsWritten("; settings of Scrynex\n"
                               "[Other]\n"
                               "PosX=999\n"
                               "\n"
                               "[main]\n"
                               "; where the window was\n"
                               "PosX=-3\n"
                               "not a key\n"
                               "PosX=20\n"
                               "PosY=5\n"
                               "\n"
                               "[Main]\n"
                               "PosX=30\n"));
    EXPECT_EQ(Ini.ReadInteger("Main", "PosX", 0), -3);
}

TEST_F(IniFileTest, NewKeyGoesAfterTheLastEntryOfItsSection) {
    Put("[Main]\r\n"
        "DestPath=C:\\\r\n"
        "; last comment\r\n"
        "\r\n"
        "\r\n"
        "[Other]\r\n"
        "A=1\r\n"
        "[Main]\r\n"
        "Ignored=1\r\n");
    TIniFile Ini(Path);
    Ini.WriteString("Main", "Lang", "English");
    Ini.WriteString("Other", "B", "2");
    EXPECT_EQ(Get(), AsWritten("[Main]\r\n"
                               "DestPath=C:\\\r\n"
                               "; last comment\r\n"
                               "Lang=English\r\n"
                               "\r\n"
                               "\r\n"
                               "[Other]\r\n"
                               "A=1\r\n"
                               "B=2\r\n"
                               "[Main]\r\n"
                               "Ignored=1\r\n"));

    Put("[Empty]\r\n\r\n[Next]\r\n");
    Ini.WriteString("Empty", "K", "v");
    EXPECT_EQ(Get(), AsWritten("[Empty]\r\nK=v\r\n\r\n[Next]\r\n"));
}

TEST_F(IniFileTest, MissingSectionIsAppendedWithoutABlankLine) {
    Put("[Other]\nA=1");  // no line end at the very end
    TIniFile Ini(Path);
    Ini.WriteString("Main", "DestPath", "\"quoted\"");
    EXPECT_EQ(Get(), AsWritten("[Other]\nA=1\n[Main]\nDestPath=\"quoted\"\n"));
    EXPECT_EQ(Ini.ReadString("Main", "DestPath", ""), "quoted");

    Put("");
    Ini.WriteString("Main", "Lang", "German");
    EXPECT_EQ(Get(), AsWritten("[Main]\r\nLang=German\r\n"));
}

TEST_F(IniFileTest, NewLinesEndAsTheFileFirstLineDoes) {
    struct Case {
        const char* Before;
        const char* Ident;
        const char* After;
    };
    const Case Cases[] = {
        // Mixed ends: the first one found is the file's, the rest stay.
        {"[Main]\nA=1\r\nB=2\r", "C", "[Main]\nA=1\r\nB=2\rC=3\n"},
        {"; only CR\r[Main]\rA=1\r", "B", "; only CR\r[Main]\rA=1\rB=3\r"},
        {"[Other]\r\nX=1\n", "C", "[Other]\r\nX=1\n[Main]\r\nC=3\r\n"},
        // The last line gets an end only when a line follows it.
        {"[Main]\nA=1", "B", "[Main]\nA=1\nB=3\n"},
        {"[Main]\nA=1", "A", "[Main]\nA=3"},
        // No line end anywhere: CR LF, as in a new file.
        {"[Main]", "A", "[Main]\r\nA=3\r\n"},
        {"; kept", "A", "; kept\r\n[Main]\r\nA=3\r\n"},
    };
    for (const Case& C : Cases) {
        Put(C.Before);
        TIniFile(Path).WriteInteger("Main", C.Ident, 3);
        EXPECT_EQ(Get(), AsWritten(C.After))
            << "file was: " << ::testing::PrintToString(std::string(C.Before));
    }
}

TEST_F(IniFileTest, UnwritableFileRaisesNamingTheFile) {
    const std::string InMissingFolder = Dir + "/missing/scrynex.ini";
    try {
        TIniFile(InMissingFolder).WriteString("Main", "Lang", "German");
        ADD_FAILURE() << "no exception";
    } catch (const EIniFileException& E) {
        EXPECT_EQ(E.Message(), "In " + InMissingFolder + " kann nicht geschrieben werden");
    }
    EXPECT_FALSE(fs::exists(Dir + "/missing"));

    // The name in the message is the one given, in the system's form.
    const std::string Given = Dir + "\\missing\\scrynex.ini";
    try {
        TIniFile(Given).WriteInteger("Main", "PosX", 1);
        ADD_FAILURE() << "no exception";
    } catch (const EIniFileException& E) {
        EXPECT_EQ(E.Message(), "In " + Shown(Given) + " kann nicht geschrieben werden");
    }
}

#ifndef _WIN32
// Linux permissions: Windows has no such modes, and the profile functions
// decide for themselves how they replace the file.
TEST_F(IniFileTest, ReadOnlyFolderTakesNoNewFileButAWritableOneIsRewrittenInPlace) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    fs::permissions(Dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(TIniFile(Path).WriteInteger("Main", "PosX", 2), EIniFileException);
    fs::permissions(Dir, fs::perms::owner_all);
    EXPECT_TRUE(FolderEntries().empty());  // no per-user copy: the file is no program's

    Put("; kept\n[Main]\nPosX=1\n");
    fs::permissions(Dir, fs::perms::owner_read | fs::perms::owner_exec);
    TIniFile(Path).WriteInteger("Main", "PosX", 2);
    fs::permissions(Dir, fs::perms::owner_all);
    EXPECT_EQ(Get(), "; kept\n[Main]\nPosX=2\n");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"scrynex.ini"});
}

TEST_F(IniFileTest, RewrittenFileKeepsItsPermissions) {
    Put("[Main]\r\nPosX=1\r\n");
    fs::permissions(Path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    TIniFile(Path).WriteInteger("Main", "PosX", 2);
    EXPECT_EQ(fs::status(Path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(IniFileTest, UnreadableFileIsNotOverwritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string Before = "[Other]\r\nKeep=me\r\n";
    Put(Before);
    fs::permissions(Path, fs::perms::owner_write);
    EXPECT_THROW(TIniFile(Path).WriteString("Main", "Lang", "German"), EIniFileException);
    fs::permissions(Path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Get(), Before);
}

// Anything at the settings file's name but a regular file of settings size
// is read as no file and never written over: nothing blocks, nothing is read
// without end, and the write fails naming the file. So it is beside the
// program and as the per-user copy of an installed one.
TEST_F(IniFileTest, SettingsFileThatIsNoRegularFileIsReadAsMissingAndNotWritten) {
    // A read that blocks on a FIFO or reads /dev/zero without end ends the
    // test program here instead of hanging it.
    ::alarm(60);
    const std::string Settings = "[Main]\r\nLang=German\r\n";
    struct Case {
        const char* Kind;
        void (*Make)(const std::string& Path, const std::string& Settings);
    };
    const Case Cases[] = {
        {"FIFO",
         [](const std::string& P, const std::string&) { ASSERT_EQ(::mkfifo(P.c_str(), 0600), 0); }},
        {"link to /dev/zero",
         [](const std::string& P, const std::string&) {
             ASSERT_EQ(::symlink("/dev/zero", P.c_str()), 0);
         }},
        {"folder",
         [](const std::string& P, const std::string&) { ASSERT_TRUE(fs::create_directory(P)); }},
        {"regular file of 1 GiB",
         [](const std::string& P, const std::string& S) {
             Put(P, S);  // holes after the settings: no disk space taken
             ASSERT_EQ(::truncate(P.c_str(), off_t{1} << 30), 0);
         }},
    };
    const std::string Name = "ini_test_" + std::to_string(::getpid());
    for (const Case& C : Cases) {
        for (const bool PerUser : {false, true}) {
            SCOPED_TRACE(std::string(C.Kind) + (PerUser ? " as the per-user copy" : " beside"));
            // The per-user copy: that of a program below /usr, which keeps
            // its settings per user; nothing is written below /usr.
            const std::string File = PerUser ? Dir + "/config/" + Name + "/" + Name + ".ini" : Path;
            TIniFile Ini = PerUser ? TIniFile(FromSystemPath("/usr/bin/" + Name + ".ini"),
                                              FromSystemPath("/usr/bin/" + Name))
                                   : TIniFile(FromSystemPath(Path));
            fs::create_directories(fs::path(File).parent_path());
            C.Make(File, Settings);
            const fs::file_status Before = fs::symlink_status(File);

            EXPECT_EQ(Ini.ReadString("Main", "Lang", "none"), "none");
            try {
                Ini.WriteString("Main", "Lang", "English");
                ADD_FAILURE() << "no exception";
            } catch (const EIniFileException& E) {
                EXPECT_EQ(E.Message(), "In " + File + " kann nicht geschrieben werden");
            }
            EXPECT_EQ(fs::symlink_status(File).type(), Before.type());
            if (fs::is_regular_file(Before)) {
                EXPECT_EQ(fs::file_size(File), std::uintmax_t{1} << 30);
            }
            EXPECT_FALSE(fs::exists("/usr/bin/" + Name + ".ini"));
            fs::remove_all(File);
        }
    }
    ::alarm(0);
}

// ---- an installed program: settings kept per user --------------------------

// A program whose folder lies below /usr (links resolved) keeps its settings
// per user even where the user may write beside it, as root may; a copy
// anywhere else keeps them beside itself. The file beside a program below
// /usr is never made, so this runs as root as well.
TEST_F(IniFileTest, ProgramBelowUsrKeepsItsSettingsPerUserWhoeverRunsIt) {
    const std::string Name = "ini_test_" + std::to_string(::getpid());
    struct Case {
        std::string Folder;
        bool PerUser;
    };
    std::vector<Case> Cases = {
        {"/usr/bin", true},
        {"/usr/local/bin", true},
        {Dir + "/portable", false},
    };
    // Where /bin is a link into /usr, a program started from there is an
    // installed one too.
    std::error_code Ec;
    if (fs::canonical("/bin", Ec).string().rfind("/usr/", 0) == 0) Cases.push_back({"/bin", true});
    fs::create_directory(Dir + "/portable");
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Folder);
        const std::string Beside = C.Folder + "/" + Name + ".ini";
        const std::string User = Dir + "/config/" + Name + "/" + Name + ".ini";
        ASSERT_FALSE(fs::exists(Beside));
        TIniFile Ini(FromSystemPath(Beside), FromSystemPath(C.Folder + "/" + Name));
        Ini.WriteInteger("Main", "PosX", 5);
        EXPECT_EQ(Ini.ReadInteger("Main", "PosX", -1), 5);
        EXPECT_EQ(Get(C.PerUser ? User : Beside), "[Main]\r\nPosX=5\r\n");
        EXPECT_EQ(fs::exists(Beside), !C.PerUser);
        if (C.PerUser) fs::remove(Beside, Ec);  // should the test fail, nothing stays behind
        fs::remove_all(Dir + "/config");
    }
}

// A program in Dir/bin whose settings file is Dir/bin/scrynex.ini, as the
// browser names it, and where that file is kept per user.
class InstalledProgramTest : public IniFileTest {
protected:
    void SetUp() override {
        IniFileTest::SetUp();
        if (::geteuid() == 0)
            GTEST_SKIP() << "root writes into every folder, so nothing is kept per user";
        Bin = Dir + "/bin";
        ASSERT_TRUE(fs::create_directory(Bin));
        Program = Bin + "/scrynex";
        Put(Program, "");
        Beside = Bin + "/scrynex.ini";
        UserCopy = Dir + "/config/scrynex/scrynex.ini";
    }

    TIniFile Ini() const { return TIniFile(FromSystemPath(Beside), FromSystemPath(Program)); }
    void LockBin() const { fs::permissions(Bin, fs::perms::owner_read | fs::perms::owner_exec); }

    std::string Bin, Program, Beside, UserCopy;
};

TEST_F(InstalledProgramTest, WritesGoToAUserCopyWhenTheProgramFolderTakesNoFile) {
    LockBin();
    TIniFile Settings = Ini();
    EXPECT_EQ(Settings.ReadInteger("Main", "PosX", -1), -1);
    Settings.WriteString("Main", "DestPath", "\\tmp\\x");
    Settings.WriteInteger("Main", "PosX", 3);
    EXPECT_EQ(Get(UserCopy), "[Main]\r\nDestPath=\\tmp\\x\r\nPosX=3\r\n");
    EXPECT_EQ(Settings.ReadInteger("Main", "PosX", -1), 3);
    EXPECT_EQ(FolderEntries(Bin), std::vector<std::string>{"scrynex"});
    // The folder made for it is the user's alone.
    EXPECT_EQ(fs::status(Dir + "/config/scrynex").permissions(), fs::perms::owner_all);
}

TEST_F(InstalledProgramTest, FirstWriteStartsFromTheFileBesideTheProgram) {
    const std::string Shipped = "; shipped\n[Main]\nPosX=1\nLang=German\n";
    Put(Beside, Shipped);
    fs::permissions(Beside, fs::perms::owner_read);
    LockBin();
    TIniFile Settings = Ini();
    EXPECT_EQ(Settings.ReadInteger("Main", "PosX", -1), 1);

    Settings.WriteInteger("Main", "PosX", 2);
    EXPECT_EQ(Get(UserCopy), "; shipped\n[Main]\nPosX=2\nLang=German\n");
    EXPECT_EQ(Get(Beside), Shipped);
    EXPECT_EQ(Settings.ReadInteger("Main", "PosX", -1), 2);
    EXPECT_EQ(Settings.ReadString("Main", "Lang", ""), "German");
}

TEST_F(InstalledProgramTest, UserCopyIsReadFirstAndWrittenAlone) {
    const std::string Shipped = "[Main]\r\nPosX=1\r\nLang=German\r\n";
    Put(Beside, Shipped);
    fs::permissions(Beside, fs::perms::owner_read);
    fs::create_directories(Dir + "/config/scrynex");
    Put(UserCopy, "[Main]\r\nPosX=7\r\n");
    LockBin();
    TIniFile Settings = Ini();
    EXPECT_EQ(Settings.ReadInteger("Main", "PosX", -1), 7);
    EXPECT_EQ(Settings.ReadString("Main", "Lang", "none"), "none");  // the copy alone counts

    Settings.WriteString("Main", "Lang", "English");
    EXPECT_EQ(Get(UserCopy), "[Main]\r\nPosX=7\r\nLang=English\r\n");
    EXPECT_EQ(Get(Beside), Shipped);
}

TEST_F(InstalledProgramTest, ProgramFolderThatTakesTheFileKeepsIt) {
    fs::create_directories(Dir + "/config/scrynex");
    const std::string Stale = "[Main]\r\nPosX=7\r\n";
    Put(UserCopy, Stale);

    // A writable folder (a build tree, a portable copy).
    TIniFile Settings = Ini();
    EXPECT_EQ(Settings.ReadInteger("Main", "PosX", -1), -1);
    Settings.WriteInteger("Main", "PosX", 1);
    EXPECT_EQ(Get(Beside), "[Main]\r\nPosX=1\r\n");

    // A read-only folder with a file beside the program that may be written.
    LockBin();
    Settings.WriteInteger("Main", "PosX", 2);
    EXPECT_EQ(Get(Beside), "[Main]\r\nPosX=2\r\n");
    EXPECT_EQ(Settings.ReadInteger("Main", "PosX", -1), 2);
    EXPECT_EQ(Get(UserCopy), Stale);
}

TEST_F(InstalledProgramTest, UserCopyIsNamedAfterTheProgramAndTheFile) {
    LockBin();
    const std::string Config = Dir + "/config", Home = Dir + "/home/.config";
    struct Case {
        const char* Xdg;
        const char* ProgramName;
        const char* FileName;
        std::string Expected;
    };
    const Case Cases[] = {
        {"set", "scrynex", "scrynex.ini", Config + "/scrynex/scrynex.ini"},
        {"set", "Viewer.bin", "other.ini", Config + "/Viewer/other.ini"},
        {nullptr, "scrynex", "scrynex.ini", Home + "/scrynex/scrynex.ini"},
        {"", "scrynex", "scrynex.ini", Home + "/scrynex/scrynex.ini"},
        {"relative/config", "scrynex", "scrynex.ini", Home + "/scrynex/scrynex.ini"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Xdg ? C.Xdg : "(unset)") + " " + C.ProgramName + " " +
                     C.FileName);
        if (C.Xdg == nullptr)
            ::unsetenv("XDG_CONFIG_HOME");
        else
            ::setenv("XDG_CONFIG_HOME", std::string(C.Xdg) == "set" ? Config.c_str() : C.Xdg, 1);
        TIniFile(FromSystemPath(Bin + "/" + C.FileName), FromSystemPath(Bin + "/" + C.ProgramName))
            .WriteInteger("Main", "PosX", 5);
        EXPECT_EQ(Get(C.Expected), "[Main]\r\nPosX=5\r\n");
        fs::remove_all(Config);
        fs::remove_all(Dir + "/home");
    }
    EXPECT_EQ(FolderEntries(Bin), std::vector<std::string>{"scrynex"});
}

TEST_F(InstalledProgramTest, NeitherPlaceWritableRaisesNamingTheFileThatFailed) {
    LockBin();
    fs::create_directory(Dir + "/config", Dir);
    fs::permissions(Dir + "/config", fs::perms::owner_read | fs::perms::owner_exec);
    try {
        Ini().WriteString("Main", "Lang", "German");
        ADD_FAILURE() << "no exception";
    } catch (const EIniFileException& E) {
        EXPECT_EQ(E.Message(), "In " + UserCopy + " kann nicht geschrieben werden");
    }
    EXPECT_TRUE(FolderEntries(Dir + "/config").empty());

    // Without any configuration folder the file beside the program is named.
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    try {
        Ini().WriteString("Main", "Lang", "German");
        ADD_FAILURE() << "no exception";
    } catch (const EIniFileException& E) {
        EXPECT_EQ(E.Message(), "In " + Beside + " kann nicht geschrieben werden");
    }
    EXPECT_EQ(FolderEntries(Bin), std::vector<std::string>{"scrynex"});
}
#endif

}  // namespace
