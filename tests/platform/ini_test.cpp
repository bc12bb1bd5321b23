// Settings files: reading as the Windows profile-string functions do,
// writing in place, and whole numbers.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "IniFiles.h"

namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string Pattern = ::testing::TempDir() + "ini_test_XXXXXX";
        ASSERT_NE(::mkdtemp(Pattern.data()), nullptr);
        Dir = Pattern;
        Path = Dir + "/scrynex.ini";
    }
    void TearDown() override
    {
        std::error_code Ec;
        fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add, Ec);
        fs::remove_all(Dir, Ec);
    }

    void Put(const std::string& Bytes) const
    {
        std::ofstream(Path, std::ios::binary) << Bytes;
    }
    std::string Get() const
    {
        std::ifstream In(Path, std::ios::binary);
        return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> Names;
        for (const auto& E : fs::directory_iterator(Dir)) Names.push_back(E.path().filename().string());
        return Names;
    }

    std::string Dir;
    std::string Path;
};

// ---- reading ---------------------------------------------------------------

TEST_F(IniFileTest, ReadsNamesValuesQuotesCommentsAndDuplicates)
{
    Put("Orphan=before any section\r\n"
        "[Other]\r\n"
        "Key=other section\r\n"
        "[ Main ]\r\n"
        "  DestPath  =   C:\\Spiele\\UT   \r\n"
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

    struct Case { const char* Section; const char* Ident; const char* Expected; };
    const Case Cases[] = {
        {"Main", "DestPath", "C:\\Spiele\\UT"},
        {"MAIN", "destpath", "C:\\Spiele\\UT"},
        {" Main ", " DestPath ", "C:\\Spiele\\UT"},
        {"Main", "Quoted", "  padded  "},
        {"Main", "EmptyQuotes", ""},
        {"Main", "OneQuote", "\""},
        {"Main", "Unbalanced", "\"abc"},
        {"Main", "Single", "'abc'"},
        {"Main", "Inner", "a\"b\"c"},
        {"Main", "Twice", "\"x\""},
        {"Main", "Commented", "<default>"},
        {"Main", "; Commented", "<default>"},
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

TEST_F(IniFileTest, ReadsEveryKindOfLineEnd)
{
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

TEST_F(IniFileTest, MissingFileAnswersDefaults)
{
    TIniFile Ini(Path);
    EXPECT_EQ(Ini.ReadString("Main", "Lang", "dflt"), "dflt");
    EXPECT_EQ(Ini.ReadInteger("Main", "PosX", -7), -7);
    EXPECT_FALSE(fs::exists(Path));
}

TEST_F(IniFileTest, ReadStringAnswersAtMost2047Characters)
{
    const std::string Long(3000, 'a');
    Put("[Main]\r\nLong=" + Long + "\r\nExact=" + Long.substr(0, 2047) + "\r\n");
    TIniFile Ini(Path);
    EXPECT_EQ(Ini.ReadString("Main", "Long", ""), Long.substr(0, 2047));
    EXPECT_EQ(Ini.ReadString("Main", "Exact", ""), Long.substr(0, 2047));
    EXPECT_EQ(Ini.ReadString("Main", "Missing", Long), Long.substr(0, 2047));
}

TEST_F(IniFileTest, KeepsWindows1252BytesAndConvertsAUtf8File)
{
    // "Zielordner für Übungen" in Windows-1252.
    const std::string Ansi = "Zielordner f\xFCr \xDC" "bungen";
    Put("[Main]\r\nDestPath=" + Ansi + "\r\n");
    EXPECT_EQ(TIniFile(Path).ReadString("Main", "DestPath", ""), Ansi);

    Put("\xEF\xBB\xBF[Main]\r\nDestPath=Zielordner f\xC3\xBCr \xC3\x9C" "bungen\r\n"
        "Other=\xE2\x82\xAC\r\n");
    TIniFile Ini(Path);
    EXPECT_EQ(Ini.ReadString("Main", "DestPath", ""), Ansi);
    EXPECT_EQ(Ini.ReadString("Main", "Other", ""), "\x80");  // the euro sign

    // A write keeps the mark and the other lines, and stores UTF-8.
    Ini.WriteString("Main", "Lang", "Fran\xE7" "ais");
    EXPECT_EQ(Get(), "\xEF\xBB\xBF[Main]\r\nDestPath=Zielordner f\xC3\xBCr \xC3\x9C" "bungen\r\n"
                     "Other=\xE2\x82\xAC\r\nLang=Fran\xC3\xA7" "ais\r\n");
    EXPECT_EQ(Ini.ReadString("Main", "Lang", ""), "Fran\xE7" "ais");
}

// ---- whole numbers ---------------------------------------------------------

TEST_F(IniFileTest, ReadIntegerTable)
{
    constexpr std::int32_t Dflt = 4711;
    struct Case { const char* Text; std::int32_t Expected; };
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

TEST_F(IniFileTest, WriteIntegerWritesPlainDecimal)
{
    TIniFile Ini(Path);
    for (const std::int32_t V : {0, 31, -31, INT32_MAX, INT32_MIN}) {
        Ini.WriteInteger("Main", "PosX", V);
        EXPECT_EQ(Get(), "[Main]\r\nPosX=" + std::to_string(V) + "\r\n");
        EXPECT_EQ(Ini.ReadInteger("Main", "PosX", 12345), V);
    }
}

// ---- writing ---------------------------------------------------------------

TEST_F(IniFileTest, CreatesAMissingFileWithKeysInWritingOrder)
{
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

TEST_F(IniFileTest, ReplacesAValueInPlaceKeepingEveryOtherLine)
{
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
    EXPECT_EQ(Get(), "; settings of Scrynex\r\n"
                     "[Other]\r\n"
                     "PosX=999\r\n"
                     "\r\n"
                     "[main]\r\n"
                     "; where the window was\r\n"
                     "PosX=-3\r\n"
                     "not a key\r\n"
                     "PosX=20\r\n"
                     "PosY=5\r\n"
                     "\r\n"
                     "[Main]\r\n"
                     "PosX=30\r\n");
    EXPECT_EQ(Ini.ReadInteger("Main", "PosX", 0), -3);
}

TEST_F(IniFileTest, NewKeyGoesAfterTheLastEntryOfItsSection)
{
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
    EXPECT_EQ(Get(), "[Main]\r\n"
                     "DestPath=C:\\\r\n"
                     "; last comment\r\n"
                     "Lang=English\r\n"
                     "\r\n"
                     "\r\n"
                     "[Other]\r\n"
                     "A=1\r\n"
                     "B=2\r\n"
                     "[Main]\r\n"
                     "Ignored=1\r\n");

    Put("[Empty]\r\n\r\n[Next]\r\n");
    Ini.WriteString("Empty", "K", "v");
    EXPECT_EQ(Get(), "[Empty]\r\nK=v\r\n\r\n[Next]\r\n");
}

TEST_F(IniFileTest, MissingSectionIsAppendedWithoutABlankLine)
{
    Put("[Other]\nA=1");  // no line end at the very end
    TIniFile Ini(Path);
    Ini.WriteString("Main", "DestPath", "\"quoted\"");
    EXPECT_EQ(Get(), "[Other]\r\nA=1\r\n[Main]\r\nDestPath=\"quoted\"\r\n");
    EXPECT_EQ(Ini.ReadString("Main", "DestPath", ""), "quoted");

    Put("");
    Ini.WriteString("Main", "Lang", "German");
    EXPECT_EQ(Get(), "[Main]\r\nLang=German\r\n");
}

TEST_F(IniFileTest, UnwritableFileRaisesNamingTheFile)
{
    const std::string InMissingFolder = Dir + "/missing/scrynex.ini";
    try {
        TIniFile(InMissingFolder).WriteString("Main", "Lang", "German");
        ADD_FAILURE() << "no exception";
    } catch (const EIniFileException& E) {
        EXPECT_EQ(E.Message(), "In " + InMissingFolder + " kann nicht geschrieben werden");
    }
    EXPECT_FALSE(fs::exists(Dir + "/missing"));

    // The name in the message is the one given, not the Linux path.
    const std::string Given = Dir + "\\missing\\scrynex.ini";
    try {
        TIniFile(Given).WriteInteger("Main", "PosX", 1);
        ADD_FAILURE() << "no exception";
    } catch (const EIniFileException& E) {
        EXPECT_EQ(E.Message(), "In " + Given + " kann nicht geschrieben werden");
    }
}

TEST_F(IniFileTest, ReadOnlyFolderTakesNoNewFileButAWritableOneIsRewrittenInPlace)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    fs::permissions(Dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(TIniFile(Path).WriteInteger("Main", "PosX", 2), EIniFileException);
    fs::permissions(Dir, fs::perms::owner_all);
    EXPECT_TRUE(FolderEntries().empty());

    Put("; kept\n[Main]\nPosX=1\n");
    fs::permissions(Dir, fs::perms::owner_read | fs::perms::owner_exec);
    TIniFile(Path).WriteInteger("Main", "PosX", 2);
    fs::permissions(Dir, fs::perms::owner_all);
    EXPECT_EQ(Get(), "; kept\r\n[Main]\r\nPosX=2\r\n");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"scrynex.ini"});
}

TEST_F(IniFileTest, RewrittenFileKeepsItsPermissions)
{
    Put("[Main]\r\nPosX=1\r\n");
    fs::permissions(Path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    TIniFile(Path).WriteInteger("Main", "PosX", 2);
    EXPECT_EQ(fs::status(Path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(IniFileTest, UnreadableFileIsNotOverwritten)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string Before = "[Other]\r\nKeep=me\r\n";
    Put(Before);
    fs::permissions(Path, fs::perms::owner_write);
    EXPECT_THROW(TIniFile(Path).WriteString("Main", "Lang", "German"), EIniFileException);
    fs::permissions(Path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Get(), Before);
}

}  // namespace
