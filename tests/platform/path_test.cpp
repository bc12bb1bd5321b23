// Path splitting, folder creation and the Windows-1252 / UTF-8 meeting point.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "SysUtils.h"
#include "scratchdir.h"

namespace fs = std::filesystem;

namespace {

class TempDir : public ScratchDirTest {
protected:
};

bool IsDir(const fs::path& P) { return fs::is_directory(P); }

}  // namespace

TEST(PathSplit, FolderPartKeepsTheLastBackslashOrColon) {
    struct Case {
        const char* Path;
        const char* Folder;
        const char* File;
    };
    const Case Cases[] = {
        {"C:\\Out\\Foo.ini", "C:\\Out\\", "Foo.ini"},
        {"C:Foo.ini", "C:", "Foo.ini"},
        {"Foo.ini", "", "Foo.ini"},
        {"a/b/c.txt", "", "a/b/c.txt"},  // "/" is not a split point
        {"System\\a/b.txt", "System\\", "a/b.txt"},
        {"Out\\", "Out\\", ""},
        {"\\", "\\", ""},
        {"", "", ""},
        {"a\\b:c\\d", "a\\b:c\\", "d"},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(ExtractFilePath(C.Path), C.Folder) << C.Path;
        EXPECT_EQ(ExtractFileName(C.Path), C.File) << C.Path;
    }
}

// The path is shown as the system writes paths: "/" between folders on
// Linux, "\\" on Windows; nothing else of it changes.
TEST(FmtPath, ReplacesTheOnePlaceholderWithThePathInTheSystemsForm) {
#ifdef _WIN32
    EXPECT_EQ(FmtPath(SysConst::SFCreateError, "C:\\100%s\\x"),
              "Datei C:\\100%s\\x kann nicht erstellt werden");
    EXPECT_EQ(FmtPath(SysConst::SFOpenError, "C:\\tmp/dest\\Readme.txt"),
              "Datei C:\\tmp/dest\\Readme.txt kann nicht ge\xF6"
              "ffnet werden");
#else
    EXPECT_EQ(FmtPath(SysConst::SFCreateError, "\\tmp\\100%s\\x"),
              "Datei /tmp/100%s/x kann nicht erstellt werden");
    EXPECT_EQ(FmtPath(SysConst::SFOpenError, "/tmp/dest\\Readme.txt"),
              "Datei /tmp/dest/Readme.txt kann nicht ge\xF6"
              "ffnet werden");
    EXPECT_EQ(FmtPath(SysConst::SIniFileWriteError, "\\home\\me\\.config\\scrynex\\scrynex.ini"),
              "In /home/me/.config/scrynex/scrynex.ini kann nicht geschrieben werden");
#endif
}

TEST_F(TempDir, ForceDirectoriesMakesEveryMissingFolderOfABackslashPath) {
    ForceDirectories(Program("one\\two\\three"));
    EXPECT_TRUE(IsDir(Root / "one" / "two" / "three"));
    ForceDirectories(Program("one\\four\\"));  // trailing "\"
    EXPECT_TRUE(IsDir(Root / "one" / "four"));
#ifndef _WIN32
    EXPECT_FALSE(fs::exists(Root / "one\\four"));
#endif
    ForceDirectories(Program("one"));  // existing: nothing to do
    EXPECT_TRUE(IsDir(Root / "one"));
}

TEST_F(TempDir, ForceDirectoriesDoesNotReportAFolderItCannotMake) {
    std::ofstream(Root / "file") << "x";
    EXPECT_NO_THROW(ForceDirectories(Program("file\\sub\\deeper")));
    EXPECT_TRUE(fs::is_regular_file(Root / "file"));
}

// An empty path, and one that a NUL byte would cut short, make nothing.
TEST_F(TempDir, ForceDirectoriesRefusesEmptyPathsAndNulBytes) {
    for (const String& Dir : {String(), Program(std::string("x\0\\y", 4))}) {
        try {
            ForceDirectories(Dir);
            ADD_FAILURE() << "no exception for " << testing::PrintToString(Dir);
        } catch (const EInOutError& E) {
            EXPECT_EQ(E.Message(), "Das Verzeichnis kann nicht erstellt werden");
        }
    }
    EXPECT_TRUE(fs::is_empty(Root));
}

#ifndef _WIN32
// Existing folders are walked, links to folders followed; doubled separators
// and a piece that begins with "/" stay inside the folder before them.
TEST_F(TempDir, ForceDirectoriesFollowsFolderLinksAndStaysBelowItsPath) {
    fs::create_directories(Root / "real");
    fs::create_directory_symlink(Root / "real", Root / "link");
    ForceDirectories(Program("link\\sub\\deeper"));
    EXPECT_TRUE(IsDir(Root / "real" / "sub" / "deeper"));
    ForceDirectories(Program("one\\\\two\\/three"));
    EXPECT_TRUE(IsDir(Root / "one" / "two" / "three"));
    const std::string Top = "umod_path_test_" + Root.filename().string();
    ForceDirectories(Program("in\\/" + Top + "\\x"));
    EXPECT_TRUE(IsDir(Root / "in" / Top / "x"));
    EXPECT_FALSE(fs::exists(fs::path("/") / Top));
}
#else
// Doubled separators and a piece that begins with "/" stay inside the folder
// before them; a piece that names a device or that Win32 would rewrite ends
// the walk, so ".. " never climbs out of the folder.
TEST_F(TempDir, ForceDirectoriesStaysBelowItsPath) {
    ForceDirectories(Program("one\\\\two\\/three"));
    EXPECT_TRUE(IsDir(Root / "one" / "two" / "three"));
    const std::string Top = "umod_path_test_" + Root.filename().string();
    ForceDirectories(Program("in\\/" + Top + "\\x"));
    EXPECT_TRUE(IsDir(Root / "in" / Top / "x"));
    EXPECT_FALSE(fs::exists(fs::path("\\") / Top));
    for (const char* Dir :
         {".. \\escaped", "...\\escaped", "a.\\b", "b \\c", "nul\\d", "CON.x\\e"}) {
        ForceDirectories(Program(std::string("made\\") + Dir));
        EXPECT_TRUE(fs::is_empty(Root / "made")) << Dir;
    }
    EXPECT_FALSE(fs::exists(Root / "escaped"));
}
#endif

TEST(Charset, AnsiToUtf8) {
    struct Case {
        std::string Ansi, Utf8;
    };
    const Case Cases[] = {
        {"plain ascii", "plain ascii"},
        {"\xDC"
         "ber",
         "\xC3\x9C"
         "ber"},
        {"\x80", "\xE2\x82\xAC"},          // euro sign
        {"\x9F\xFF", "\xC5\xB8\xC3\xBF"},  // Y diaeresis, y diaeresis
        // The five bytes Windows-1252 leaves undefined map to U+0081 and so on.
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& C : Cases) EXPECT_EQ(AnsiToUtf8(C.Ansi), C.Utf8);
}

TEST(Charset, EveryByteSurvivesTheRoundTrip) {
    std::string All;
    for (int I = 1; I < 256; ++I) All.push_back(static_cast<char>(I));
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(All)), All);
}

TEST(Charset, Utf8ToAnsiMarksWhatWindows1252CannotHold) {
    EXPECT_EQ(Utf8ToAnsi("\xE4\xB8\xAD"
                         "x"),
              "?x");  // a character outside the code page
    EXPECT_EQ(Utf8ToAnsi("a\xFF"
                         "b"),
              "a?b");  // a byte that is no UTF-8
#ifdef _WIN32
    // The system's conversion marks each UTF-16 half of it.
    EXPECT_EQ(Utf8ToAnsi("\xF0\x9F\x98\x80!"),
              "?"
              "?!");
#else
    EXPECT_EQ(Utf8ToAnsi("\xF0\x9F\x98\x80!"), "?!");  // four-byte character
#endif
    EXPECT_EQ(Utf8ToAnsi("end\xC3"), "end?");  // cut-off sequence
}

#ifdef _WIN32
// Program paths are the system's paths; only the way back normalises "/".
TEST(SystemPath, PathsStayAsTheyAre) {
    EXPECT_EQ(ToSystemPath("C:\\out\\a/b\\\xDC.txt"), "C:\\out\\a/b\\\xDC.txt");
    EXPECT_EQ(FromSystemPath("C:/out/\xDC/x"), "C:\\out\\\xDC\\x");
}
#else
TEST(SystemPath, BothSeparatorsBecomeSlashAndTextBecomesUtf8) {
    EXPECT_EQ(ToSystemPath("\\tmp\\out\\System\\Foo.ini"), "/tmp/out/System/Foo.ini");
    EXPECT_EQ(ToSystemPath("/tmp/out\\a/b\\\xDC.txt"), "/tmp/out/a/b/\xC3\x9C.txt");
    EXPECT_EQ(FromSystemPath("/tmp/\xC3\x9C/x"), "\\tmp\\\xDC\\x");
}
#endif

TEST(SystemPath, ProgramFileNameNamesThisProgram) {
    const String Name = ProgramFileName();
#ifdef _WIN32
    EXPECT_EQ(ExtractFileName(Name), "path_test.exe");
#else
    EXPECT_EQ(ExtractFileName(Name), "path_test");
#endif
    EXPECT_TRUE(fs::is_regular_file(ToSystemPath(Name))) << Name;
}
