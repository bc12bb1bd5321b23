// xtrova end to end: each case runs the real binary in a fresh directory and
// compares standard output, standard error, the exit status and every file
// in that directory afterwards.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "treesnapshot.h"
#include "umodwriter.h"

namespace fs = std::filesystem;
using namespace std::literals;
using umodtest::Archive;
using umodtest::B;
using umodtest::Bytes;

namespace {

using Files = std::map<std::string, std::string>;  // path below the run directory -> bytes

// One row of a table-driven run. Run writes its dirs and inputs under a fresh run folder, starts
// the binary there with args, and compares out, err and status. It then snapshots every regular
// file and expects exactly the inputs with changed laid over them, so every input must still be
// present afterwards.
struct Case {
    std::string name;
    Files inputs;                   // written before the run (archives, existing files)
    std::vector<std::string> dirs;  // folders made before the run
    std::vector<std::string> args;  // after the program name
    std::string out;                // standard output
    std::string err;                // standard error
    // Run accepts any status from 1 to 255 here. A run killed by a signal (reported as 1000 plus
    // the signal) or by the time-out (kHung) still fails the case.
    int status;                     // exit status; -1: any failure
    // Laid over inputs by path, so an entry here either replaces an input's expected bytes or adds
    // a file that must exist after the run.
    Files changed;                  // files that differ from the inputs afterwards, or are new
    // Passed to Execute through Plumbing. The child ignores SIGXFSZ and sets both the soft and
    // hard RLIMIT_FSIZE to this value, so a write past it fails with an error instead of ending
    // the process.
    long fileLimit = -1;            // largest file the run may write (RLIMIT_FSIZE), when not -1
    // Read only by OverExisting. When the case is replayed over planted files, the file at this
    // path is expected to keep its planted bytes.
    std::string failing = {};       // the target that was opened when the run failed, if any
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Copies the archive bytes into a std::string so they can sit in a Files map next to plain text
// contents.
std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Builds the archive to bytes and returns them as a string, ready to be written as a case input.
std::string Built(const Archive& a) { return Str(a.Build()); }

// The worked example built to bytes. Its expected listing, extraction lines and extracted files
// are the three constants below.
std::string Example() { return Built(umodtest::WorkedExample()); }

// Each length is right-aligned in a ten-column field, followed by one space and the name. For
// example, 5 gets nine leading spaces. TenDigitLengthFillsTheField shows that 4294967295 fills the
// whole field with no leading space.
const std::string kListExample = "         5 Readme.txt\n         3 System/Foo.ini\n";
const std::string kExtractExample = "Extracting Readme.txt\nExtracting System/Foo.ini\n";
// Extraction drops the stored folder, so System/Foo.ini lands as Foo.ini directly in the target
// folder.
const Files kExampleFiles = {{"Readme.txt", "Hello"}, {"Foo.ini", "a=1"}};

// Printed on standard output with status 0 whenever -? is met before any unknown option, even
// after a command and archive or before a bad command.
const std::string kUsage =
    "Umod command line extraction v1.1\n"
    "Lists and extracts the files stored in umod archives.\n"
    "Syntax: xtrova [<opts>] <cmd> <archive> {files}\n"
    "{files} may contain wildchard characters ? and *\n"
    "Commands <cmd>:\n"
    "   e  extract file to current directory, not considering the stored path\n"
    "      omitting {files}: extract all\n"
    "   l  list contents ({files} is ignored)\n"
    "Options <opt>:\n"
    "   -w <dir>  set target directory [current directory]\n"
    "   --        stop scanning for options\n";

// Prefixes every path with dir, for cases whose -w option sends the files into that folder.
Files Under(const std::string& dir, const Files& files) {
    Files out;
    for (const auto& [k, v] : files) out[dir + "/" + k] = v;
    return out;
}

// Builds "l ex.umod p0 … p(n-1)". The list command ignores the patterns but still counts them:
// Patterns(256) lists normally and Patterns(257) fails with "Too many files specified".
std::vector<std::string> Patterns(int n) {
    std::vector<std::string> args = {"l", "ex.umod"};
    for (int i = 0; i < n; ++i) args.push_back("p" + std::to_string(i));
    return args;
}

// ---- argument scan and usage -------------------------------------------------

std::vector<Case> ArgumentCases() {
    // The worked example under the name most cases open.
    const Files ex = {{"ex.umod", Example()}};
    // Usage errors exit with status 1 and print nothing on standard output. A failure to open the
    // archive exits with the errno it names: errno=2 gives status 2. The cases also show that only
    // a command word's first letter decides (extract acts as e, lst as l) and that case matters (E
    // is unknown). Letters after one dash are judged in order, so -x? fails on x before reaching
    // ?. A second w in -ww still takes just one following argument.
    return {
        {"NoArguments", {}, {}, {}, "", "Missing <cmd>\n", 1, {}},
        {"CommandOnly", {}, {}, {"x"}, "", "Missing <archive>\n", 1, {}},
        {"UnknownCommandJudgedAfterArchive",
         {},
         {},
         {"x", "a.umod"},
         "",
         "Unknown command 'x'\n",
         1,
         {}},
        {"CommandIsCaseSensitive", ex, {}, {"E", "ex.umod"}, "", "Unknown command 'E'\n", 1, {}},
        {"LongCommandWordExtract",
         ex,
         {},
         {"extract", "ex.umod"},
         kExtractExample,
         "",
         0,
         kExampleFiles},
        {"LongCommandWordList", ex, {}, {"lst", "ex.umod"}, kListExample, "", 0, {}},
        {"EmptyArgumentPassedOver", ex, {}, {"", "l", "ex.umod"}, kListExample, "", 0, {}},
        {"LoneDashPassedOver", ex, {}, {"-", "l", "ex.umod"}, kListExample, "", 0, {}},
        {"Usage", {}, {}, {"-?"}, kUsage, "", 0, {}},
        {"UsageAfterCommandAndArchive", ex, {}, {"l", "ex.umod", "-?"}, kUsage, "", 0, {}},
        {"UsageBeforeBadCommand", {}, {}, {"x", "-?"}, kUsage, "", 0, {}},
        {"UnknownOptionMetBeforeUsage", {}, {}, {"-x?"}, "", "Unknown option 'x'\n", 1, {}},
        {"DoubleDashThenUnknownOption", {}, {}, {"--x"}, "", "Unknown option 'x'\n", 1, {}},
        {"UsageIsPositionalAfterDoubleDash",
         {},
         {},
         {"--", "-?"},
         "",
         "Missing <archive>\n",
         1,
         {}},
        {"UnknownOptionBeforeArchiveOpened",
         {},
         {},
         {"-v", "l", "none.umod"},
         "",
         "Unknown option 'v'\n",
         1,
         {}},
        {"DashArchiveAfterDoubleDash",
         {{"-w.umod", Example()}},
         {},
         {"--", "l", "-w.umod"},
         kListExample,
         "",
         0,
         {}},
        {"TargetBeforeCommand",
         ex,
         {"out"},
         {"-w", "out", "e", "ex.umod"},
         kExtractExample,
         "",
         0,
         Under("out", kExampleFiles)},
        {"TargetAfterArchive",
         ex,
         {"out"},
         {"e", "ex.umod", "-w", "out"},
         kExtractExample,
         "",
         0,
         Under("out", kExampleFiles)},
        {"TargetMayBeginWithDash",
         ex,
         {"-d"},
         {"-w", "-d", "e", "ex.umod"},
         kExtractExample,
         "",
         0,
         Under("-d", kExampleFiles)},
        {"SecondWNamesTheSameArgument",
         ex,
         {"out"},
         {"-ww", "out", "e", "ex.umod"},
         kExtractExample,
         "",
         0,
         Under("out", kExampleFiles)},
        {"TargetOptionLastIsUsageError",
         {},
         {},
         {"l", "none.umod", "-w"},
         "",
         "Missing <dir>\n",
         1,
         {}},
        // An empty folder would put every target under the root.
        {"EmptyTargetIsUsageError",
         ex,
         {},
         {"-w", "", "e", "ex.umod"},
         "",
         "Missing <dir>\n",
         1,
         {}},
        {"Patterns256Accepted", ex, {}, Patterns(256), kListExample, "", 0, {}},
        {"Pattern257Refused", ex, {}, Patterns(257), "", "Too many files specified\n", 1, {}},
        {"MissingArchiveList",
         {},
         {},
         {"l", "none.umod"},
         "",
         "Failed to open archive 'none.umod', errno=2\nFailed to list archive 'none.umod'\n",
         2,
         {}},
        {"MissingArchiveExtract",
         {},
         {},
         {"e", "none.umod"},
         "",
         "Failed to open archive 'none.umod', errno=2\nFailed to extract archive 'none.umod'\n",
         2,
         {}},
    };
}

// ---- listing -----------------------------------------------------------------

std::vector<Case> ListCases() {
    // One empty entry whose length field is raised to the largest 32-bit value. The length column
    // is then ten characters with no padding.
    Archive tenDigits;
    tenDigits.Add("big", "");
    tenDigits.entries[0].length = 4294967295u;
    // Identical to the worked example except for the version field, and expected to list the same
    // way.
    Archive version2 = umodtest::WorkedExample();
    version2.version = 2;
    // The header's recorded file size is forced to 80. SizeMismatch expects this to disagree with
    // the archive's real length.
    Archive sizeOff = umodtest::WorkedExample();
    sizeOff.fileSize = 80;
    // A 256-character name is refused as "File name 0 too long", where 0 is the entry's index. The
    // extraction table's name255 shows that 255 characters ("Deep\\" plus 250) are still accepted.
    Archive longName;
    longName.Add(std::string(256, 'n'), "");
    Archive hugeCount;  // 1,073,741,823 entries announced, none there
    hugeCount.rawCount = B("\x7F\xFF\xFF\xFF\x07"sv);
    Archive negativeCount;  // -1, taken as 4,294,967,295
    negativeCount.rawCount = B("\x81"sv);
    // An empty name, a backslash path, mixed separators and a byte above 0x7F. The expected
    // listing shows each backslash as a slash and the high byte passed through unchanged.
    Archive names;
    names.Add("", "").Add("Docs\\readme.txt", "12345").Add("a/b\\c", "").Add("D\xFCne.txt", "x");
    // Raw bytes of the worked example. WrongMagic overwrites a single byte of them and expects the
    // message to name the magic value actually read.
    Bytes listed = umodtest::WorkedExample().Build();
    // The expected listing escapes C0 controls and DEL as a backslash plus three octal digits (ESC
    // becomes \033). A two-byte UTF-8 C1 control has both of its bytes escaped. Lone high bytes,
    // U+00A0, and a C2 not followed by a C1 continuation byte pass through; in the last case only
    // the following 0x7F is escaped.
    Archive control;  // bytes that would drive a terminal
    control.Add("a\x1B[2Jb", "")
        .Add("line\nfake", "")
        .Add("tab\there", "")
        .Add("del\x7F\x01", "")
        .Add("high\x80\xFF~", "")
        .Add(
            "csi\xC2\x9B"
            "2J osc\xC2\x9D"
            "0;t\x07",
            "")
        .Add("c1 ends \xC2\x80\xC2\x9F", "")
        .Add("not c1 \xC2\xA0\xC3\x9B\x9B\xC2\x7F\xC2", "");

    // The two lines that end every listing whose directory cannot be read, after any line of the
    // failure's own.
    const std::string fail =
        "Failed to read directory of 'a.umod'\nFailed to list archive 'a.umod'\n";
    // A directory failure exits with the errno left by the failing step. Exceptions are the checks
    // of the program's own (magic, size, name length), which exit with 1. ArchiveIsAFolder accepts
    // any failing status.
    return {
        {"WorkedExample",
         {{"a.umod", Example()}},
         {},
         {"l", "a.umod", "ignored*"},
         kListExample,
         "",
         0,
         {}},
        {"NamesAndSeparators",
         {{"a.umod", Built(names)}},
         {},
         {"l", "a.umod"},
         "         0 \n         5 Docs/readme.txt\n         0 a/b/c\n         1 D\xFCne.txt\n",
         "",
         0,
         {}},
        {"ControlBytesEscaped",
         {{"a.umod", Built(control)}},
         {},
         {"l", "a.umod"},
         "         0 a\\033[2Jb\n         0 line\\012fake\n         0 tab\\011here\n         0 "
         "del\\177\\001\n"
         "         0 high\x80\xFF~\n"
         "         0 csi\\302\\2332J osc\\302\\2350;t\\007\n"
         "         0 c1 ends \\302\\200\\302\\237\n"
         "         0 not c1 \xC2\xA0\xC3\x9B\x9B\xC2\\177\xC2\n",
         "",
         0,
         {}},
        {"TenDigitLengthFillsTheField",
         {{"a.umod", Built(tenDigits)}},
         {},
         {"l", "a.umod"},
         "4294967295 big\n",
         "",
         0,
         {}},
        {"EmptyDirectory", {{"a.umod", Built(Archive{})}}, {}, {"l", "a.umod"}, "", "", 0, {}},
        {"AnyVersionLoads",
         {{"a.umod", Built(version2)}},
         {},
         {"l", "a.umod"},
         kListExample,
         "",
         0,
         {}},
        {"ShortFile",
         {{"a.umod", "0123456789"}},
         {},
         {"l", "a.umod"},
         "",
         "Failed to read header (20)\n" + fail,
         22,
         {}},  // positioning before the start leaves errno at EINVAL
        {"WrongMagic",
         {{"a.umod", Str(listed).replace(0x3D, 1, "\x12")}},
         {},
         {"l", "a.umod"},
         "",
         "Wrong magic number 0x9fe3c512 - not an umod file\n" + fail,
         1,
         {}},
        {"SizeMismatch",
         {{"a.umod", Built(sizeOff)}},
         {},
         {"l", "a.umod"},
         "",
         "Header/file size mismatch\n" + fail,
         1,
         {}},
        {"NameTooLong",
         {{"a.umod", Built(longName)}},
         {},
         {"l", "a.umod"},
         "",
         "File name 0 too long\n" + fail,
         1,
         {}},
        // The rest of the file cannot hold that many entries: the directory's
        // memory is refused (ENOMEM), with no line of its own.
        {"HugeCount", {{"a.umod", Built(hugeCount)}}, {}, {"l", "a.umod"}, "", fail, ENOMEM, {}},
        {"NegativeCount",
         {{"a.umod", Built(negativeCount)}},
         {},
         {"l", "a.umod"},
         "",
         fail,
         ENOMEM,
         {}},
        // The file system decides which call fails first, and its errno.
        {"ArchiveIsAFolder",
         {},
         {"a.umod"},
         {"l", "a.umod"},
         "",
         "Failed to read header (20)\n" + fail,
         -1,
         {}},
    };
}

// ---- extraction ----------------------------------------------------------------

std::vector<Case> ExtractCases() {
    Archive docs;
    docs.Add("Docs\\readme.txt", "read me")
        .Add("Docs\\other.dat", "other")
        .Add("notes.TXT", "notes");
    // Both entries land at same.txt in the target folder. The later entry's bytes are the ones
    // that remain.
    Archive sameBase;
    sameBase.Add("A\\same.txt", "first").Add("B/same.txt", "second");
    // The empty middle name opens "./" and fails with status 21, so a.txt stays written and c.txt
    // is never reached.
    Archive emptyName;
    emptyName.Add("a.txt", "aaa").Add("", "lost").Add("c.txt", "never");
    // A name ending in a separator has an empty base name and fails on "./" just as an empty name
    // does.
    Archive folderName;
    folderName.Add("Dir\\", "x");
    Archive emptyFile;
    emptyFile.Add("empty.txt", "");
    Archive single;
    single.Add("one.txt", "1");

    // A run that reaches past the end of the file: the first chunk is written,
    // the second comes up short, the entry after it is never attempted.
    std::string big(70000, '\0');
    // Position-dependent bytes (i * 7 + 3, wrapping in a char). A chunk written at the wrong
    // offset therefore changes the expected 65536-byte prefix.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + 3);
    Archive pastEnd;
    pastEnd.Add("first.txt", "one").Add("Data\\big.bin", big).Add("after.txt", "zz");
    // The length is raised past the 70000 stored bytes. The first 65536-byte chunk is read and
    // written, and the remaining 100000 - 65536 = 34464 bytes come up short, which is the count
    // the message names.
    pastEnd.entries[1].length = 100000;

    // 0x80000000 read as a signed 32-bit offset is -2147483648, which the message names. ok.txt is
    // written, neg.txt gets no file, and later.txt is never attempted.
    Archive negativeOffset;
    negativeOffset.Add("ok.txt", "ok").Add("neg.txt", "bad").Add("later.txt", "later");
    negativeOffset.entries[1].offset = 0x80000000u;
    // An offset beyond the archive's end. The read of 5 bytes fails after far.txt has been
    // created, so an empty far.txt is expected with status 1.
    Archive offsetPastEnd;
    offsetPastEnd.Add("far.txt", "12345");
    offsetPastEnd.entries[0].offset = 1000;
    // Runs in any order, anywhere, shared, and data after the directory.
    Archive anywhere;
    // x.txt and y.txt must come out whole even with four junk bytes before the data and the
    // directory placed before the data.
    anywhere.Add("x.txt", "XXXX").Add("y.txt", "YY");
    anywhere.dataAfterDirectory = true;
    anywhere.prefix = B("junk"sv);
    // x.txt's run starts at offset 4, just after the four junk bytes. y.txt reads offset 4 length
    // 4 and gets XXXX. z.txt reads offset 0 length 6 and gets "junk" plus "XX", which is junkXX.
    Archive shared;  // y.txt shares x.txt's run, z.txt reads the bytes before it
    shared.prefix = B("junk"sv);
    shared.Add("x.txt", "XXXX").Add("y.txt", "").Add("z.txt", "");
    shared.entries[1].offset = 4;
    shared.entries[1].length = 4;
    shared.entries[2].offset = 0;
    shared.entries[2].length = 6;

    // 5000 bytes against a 4096-byte limit. The single write stops at 4096 and the run exits with
    // 27, which is EFBIG on Linux.
    Archive fullDisk;
    fullDisk.Add("Sys\\full", std::string(5000, 'f'));
    // 100000 bytes, so the failing write is the first 65536-byte chunk. Only 4096 bytes reach the
    // file.
    Archive fullDiskBig;
    fullDiskBig.Add("full", std::string(100000, 'f'));
    Archive self;  // an entry named like the archive, extracted beside it
    self.Add("Pack\\self.umod", std::string(100, 'S')).Add("b.txt", "b");
    // Names with a newline, ESC and a C1 control. Files are created under the raw names, while the
    // Extracting lines show them escaped.
    Archive control;
    control.Add("Dir\\new\nline", "nl")
        .Add("esc\x1B[2J", "esc")
        .Add(
            "csi\xC2\x9B"
            "2J",
            "c1");
    // Used with a -w folder that contains byte 0x02. The message shows the typed folder raw and
    // escapes only the stored part of the path.
    Archive controlLast;
    controlLast.Add("x\x01y\xC2\x9D", "1");
    // "Deep\\" plus 250 characters makes 255, the longest name the reader accepts. The folder is
    // dropped on extraction.
    Archive name255;
    name255.Add("Deep\\" + std::string(250, 'n'), "long name");

    // A target folder deeper than 255 characters still gets its files.
    std::string deep = "d";
    // 1 + 12 × (1 + 30) = 373 characters, beyond 255, to show the target folder's length is not
    // held to the stored-name limit.
    for (int i = 0; i < 12; ++i) deep += "/" + std::string(30, 'a' + i);

    // One build of the worked example shared by every case below.
    const std::string ex = Example();
    // A failure exits with the errno of the failing call where there is one, for example 2 for a
    // missing folder, 21 for a folder name, 36 for a 5000-character folder and 27 past the file
    // limit. A trailing slash in -w is joined unchanged, which gives out//.
    return {
        {"All", {{"ex.umod", ex}}, {}, {"e", "ex.umod"}, kExtractExample, "", 0, kExampleFiles},
        {"PatternFoldsCaseAcrossFolders",
         {{"d.umod", Built(docs)}},
         {},
         {"e", "d.umod", "*.TXT"},
         "Extracting Docs/readme.txt\nExtracting notes.TXT\n",
         "",
         0,
         {{"readme.txt", "read me"}, {"notes.TXT", "notes"}}},
        {"WholeNameMustMatch",
         {{"d.umod", Built(docs)}},
         {},
         {"e", "d.umod", "readme.txt", "Docs\\*"},
         "",
         "",
         0,
         {}},
        {"ExtractedOnceWhenTwoPatternsMatch",
         {{"d.umod", Built(docs)}},
         {},
         {"e", "d.umod", "*.txt", "Docs/*"},
         "Extracting Docs/readme.txt\nExtracting Docs/other.dat\nExtracting notes.TXT\n",
         "",
         0,
         {{"readme.txt", "read me"}, {"other.dat", "other"}, {"notes.TXT", "notes"}}},
        {"SameBaseNameLaterWins",
         {{"s.umod", Built(sameBase)}},
         {},
         {"e", "s.umod"},
         "Extracting A/same.txt\nExtracting B/same.txt\n",
         "",
         0,
         {{"same.txt", "second"}}},
        {"ExistingFileReplaced",
         {{"ex.umod", ex}, {"Readme.txt", "an older and longer text"}},
         {},
         {"e", "ex.umod"},
         kExtractExample,
         "",
         0,
         kExampleFiles},
        {"EmptyFile",
         {{"z.umod", Built(emptyFile)}},
         {},
         {"e", "z.umod"},
         "Extracting empty.txt\n",
         "",
         0,
         {{"empty.txt", ""}}},
        {"RunsAnywhere",
         {{"x.umod", Built(anywhere)}},
         {},
         {"e", "x.umod"},
         "Extracting x.txt\nExtracting y.txt\n",
         "",
         0,
         {{"x.txt", "XXXX"}, {"y.txt", "YY"}}},
        {"SharedAndOverlappingRuns",
         {{"x.umod", Built(shared)}},
         {},
         {"e", "x.umod"},
         "Extracting x.txt\nExtracting y.txt\nExtracting z.txt\n",
         "",
         0,
         {{"x.txt", "XXXX"}, {"y.txt", "XXXX"}, {"z.txt", "junkXX"}}},
        {"LongestName",
         {{"n.umod", Built(name255)}},
         {},
         {"e", "n.umod"},
         "Extracting Deep/" + std::string(250, 'n') + "\n",
         "",
         0,
         {{std::string(250, 'n'), "long name"}}},
        {"DeepTargetFolder",
         {{"ex.umod", ex}},
         {deep},
         {"-w", deep, "e", "ex.umod"},
         kExtractExample,
         "",
         0,
         Under(deep, kExampleFiles)},
        {"TargetPathPastTheSystemLimit",
         {{"ex.umod", ex}},
         {},
         {"-w", std::string(5000, 'd'), "e", "ex.umod"},
         "Extracting Readme.txt\n",
         "Target path for file 'Readme.txt' is too long\nFailed to extract archive 'ex.umod'\n",
         36,
         {}},
        {"TrailingSlashJoinedUnchanged",
         {{"e.umod", Built(emptyName)}},
         {"out"},
         {"-w", "out/", "e", "e.umod"},
         "Extracting a.txt\nExtracting \n",
         "Failed to open target file 'out//'\nFailed to extract archive 'e.umod'\n",
         21,
         {{"out/a.txt", "aaa"}}},
        {"EmptyNameStopsTheRun",
         {{"e.umod", Built(emptyName)}},
         {},
         {"e", "e.umod"},
         "Extracting a.txt\nExtracting \n",
         "Failed to open target file './'\nFailed to extract archive 'e.umod'\n",
         21,
         {{"a.txt", "aaa"}}},
        {"NameEndingInSlash",
         {{"f.umod", Built(folderName)}},
         {},
         {"e", "f.umod"},
         "Extracting Dir/\n",
         "Failed to open target file './'\nFailed to extract archive 'f.umod'\n",
         21,
         {}},
        {"MissingTargetFolder",
         {{"ex.umod", ex}},
         {},
         {"-w", "nodir", "e", "ex.umod"},
         "Extracting Readme.txt\n",
         "Failed to open target file 'nodir/Readme.txt'\nFailed to extract archive 'ex.umod'\n",
         2,
         {}},
        {"RunPastTheEndKeepsWrittenChunks",
         {{"p.umod", Built(pastEnd)}},
         {},
         {"e", "p.umod"},
         "Extracting first.txt\nExtracting Data/big.bin\n",
         "Failed to read 34464 bytes from 'p.umod' for file 'Data/big.bin'\nFailed to extract "
         "archive 'p.umod'\n",
         1,
         {{"first.txt", "one"}, {"big.bin", big.substr(0, 65536)}},
         -1,
         "big.bin"},
        {"OffsetPastTheEnd",
         {{"o.umod", Built(offsetPastEnd)}},
         {},
         {"e", "o.umod"},
         "Extracting far.txt\n",
         "Failed to read 5 bytes from 'o.umod' for file 'far.txt'\nFailed to extract archive "
         "'o.umod'\n",
         1,
         {{"far.txt", ""}},
         -1,
         "far.txt"},
        // No position, so no bytes from anywhere and no target file.
        {"NegativeOffsetRefused",
         {{"n.umod", Built(negativeOffset)}},
         {},
         {"e", "n.umod"},
         "Extracting ok.txt\nExtracting neg.txt\n",
         "Failed to position at byte offset -2147483648 for file 'neg.txt'\nFailed to extract "
         "archive 'n.umod'\n",
         22,
         {{"ok.txt", "ok"}}},
        // A file size limit makes the write fail part way, as a full disk does.
        {"WriteFailsInTheRemainder",
         {{"f.umod", Built(fullDisk)}},
         {},
         {"e", "f.umod"},
         "Extracting Sys/full\n",
         "Failed to write 5000 bytes to target file './full'\nFailed to extract archive 'f.umod'\n",
         27,
         {{"full", std::string(4096, 'f')}},
         4096,
         "full"},
        {"WriteFailsInTheFirstChunk",
         {{"f.umod", Built(fullDiskBig)}},
         {},
         {"e", "f.umod"},
         "Extracting full\n",
         "Failed to write 65536 bytes to target file './full'\nFailed to extract archive "
         "'f.umod'\n",
         27,
         {{"full", std::string(4096, 'f')}},
         4096,
         "full"},
        // The files carry the names as stored; the terminal sees them escaped.
        {"ControlBytesEscaped",
         {{"c.umod", Built(control)}},
         {},
         {"e", "c.umod"},
         "Extracting Dir/new\\012line\nExtracting esc\\033[2J\nExtracting csi\\302\\2332J\n",
         "",
         0,
         {{"new\nline", "nl"},
          {"esc\x1B[2J", "esc"},
          {"csi\xC2\x9B"
           "2J",
           "c1"}}},
        // The folder is shown as typed, the stored part of the path escaped.
        {"ControlBytesEscapedInMessages",
         {{"c.umod", Built(controlLast)}},
         {},
         {"-w",
          "no\x02"
          "dir",
          "e", "c.umod"},
         "Extracting x\\001y\\302\\235\n",
         "Failed to open target file 'no\x02"
         "dir/x\\001y\\302\\235'\nFailed to extract archive 'c.umod'\n",
         2,
         {}},
        {"ArchiveNeverOverwritten",
         {{"self.umod", Built(self)}},
         {},
         {"e", "self.umod"},
         "Extracting Pack/self.umod\n",
         "Target file './self.umod' is the archive itself\nFailed to extract archive 'self.umod'\n",
         1,
         {}},
        {"ArchiveNeverOverwrittenInItsFolder",
         {{"sub/self.umod", Built(self)}},
         {},
         {"-w", "./sub", "e", "sub/self.umod"},
         "Extracting Pack/self.umod\n",
         "Target file './sub/self.umod' is the archive itself\nFailed to extract archive "
         "'sub/self.umod'\n",
         1,
         {}},
        {"DirectoryFailureStacks",
         {{"ex.umod", Str(B("\x01\x02"sv))}},
         {},
         {"e", "ex.umod"},
         "",
         "Failed to read header (20)\nFailed to read directory of 'ex.umod'\nFailed to extract "
         "archive 'ex.umod'\n",
         22,
         {}},
        {"NothingSelected",
         {{"s.umod", Built(single)}},
         {},
         {"e", "s.umod", "*.ini"},
         "",
         "",
         0,
         {}},
        {"EmptyDirectory", {{"z.umod", Built(Archive{})}}, {}, {"e", "z.umod"}, "", "", 0, {}},
    };
}

// The extraction table once more with a file already standing at every name
// the run writes: each is replaced whole, the one being written when the run
// failed keeps its old bytes, no temporary file stays behind, and output,
// messages and exit status are those of a run into an empty folder.
std::vector<Case> OverExisting(std::vector<Case> cases) {
    // Called on a copy of the extraction table, so the plain Extract suite keeps its own
    // expectations.
    for (Case& c : cases) {
        // Iterates a copy because the body can erase from c.changed.
        for (const auto& [path, bytes] : Files(c.changed)) {
            // A path that is already an input, like Readme.txt in ExistingFileReplaced, keeps the
            // bytes the case gives it.
            if (c.inputs.count(path)) continue;
            // Planted bytes include the path, so each planted file differs from the others and
            // from what the run writes.
            c.inputs[path] = "existing " + path;
            // The run failed while writing this file, so it must keep its planted bytes. For
            // example, RunPastTheEndKeepsWrittenChunks then expects "existing big.bin" rather than
            // the 65536-byte prefix.
            if (path == c.failing) c.changed.erase(path);
        }
    }
    return cases;
}

// ---- running the binary ----------------------------------------------------------

struct RunResult {
    std::string out, err;
    // The exit code; kHung when the child was killed for outliving the time-out; or 1000 plus the
    // signal number when a signal ended it.
    int status;
};

// Reads the whole file in binary so that NUL and high bytes in the program's output compare
// exactly.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// AddressSanitizer notes each allocation it refuses on standard error; the
// program's own lines are what the cases compare.
std::string WithoutSanitizerNotes(const std::string& err) {
    std::string kept;
    for (std::size_t at = 0; at < err.size();) {
        std::size_t end = err.find('\n', at);
        // A last line without a newline is taken whole up to the end of the text.
        end = end == std::string::npos ? err.size() : end + 1;
        const std::string line = err.substr(at, end - at);
        // Drops only lines that both start with "==" and carry the allocation warning. Every other
        // line of the program's output is kept and compared.
        if (!line.starts_with("==") ||
            line.find("==WARNING: AddressSanitizer failed to allocate 0x") == std::string::npos)
            kept += line;
        at = end;
    }
    return kept;
}

// How the child is set up besides its arguments.
struct Plumbing {
    std::string stdoutPath;  // standard output, instead of io/stdout
    std::string stdinPath;   // standard input, instead of /dev/null
    std::string fd3Path;     // opened as descriptor 3, when given
    // When not -1, the child ignores SIGXFSZ and sets RLIMIT_FSIZE to this value before exec.
    long fileLimit = -1;     // RLIMIT_FSIZE, when not -1
};

// Negative, so it cannot collide with an exit code (0 to 255) or a signal status (1000 and up).
constexpr int kHung = -2;  // status of a run that had to be killed
// The parent polls every 10 ms, kTimeoutSeconds × 100 = 3000 times, before killing the child.
constexpr int kTimeoutSeconds = 30;

// Runs the binary in `dir`, killing it when it outlives the time-out.
RunResult Execute(const fs::path& dir, const fs::path& io, const std::vector<std::string>& args,
                  const Plumbing& plumbing = {}) {
    // execv wants non-const char*, so argv points into a local copy of the arguments that outlives
    // the fork.
    std::vector<char*> argv;
    std::string program = XTROVA_BIN;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Output and error files live in io, which callers set to the fixture's root and not the run
    // folder, so they never appear in the run folder's snapshot.
    const std::string outPath =
        plumbing.stdoutPath.empty() ? (io / "stdout").string() : plumbing.stdoutPath;
    const std::string errPath = io / "stderr";
    const std::string inPath = plumbing.stdinPath.empty() ? "/dev/null" : plumbing.stdinPath;

    const pid_t pid = fork();
    // In the child only open, dup2, signal, setrlimit, chdir and execv are called. Any failure
    // ends it with _exit(127), skipping the parent's exit handlers and stdio buffers.
    if (pid == 0) {
        const int in = open(inPath.c_str(), O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        // Descriptor 3 lets an archive be named as /proc/self/fd/3.
        if (!plumbing.fd3Path.empty()) {
            const int fd = open(plumbing.fd3Path.c_str(), O_RDONLY);
            if (fd < 0 || dup2(fd, 3) < 0) _exit(127);
        }
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the
        // process, so the program gets to report it.
        if (plumbing.fileLimit >= 0) {
            const rlimit limit = {static_cast<rlim_t>(plumbing.fileLimit),
                                  static_cast<rlim_t>(plumbing.fileLimit)};
            if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(127);
        }
        // The files are opened first, then the child changes directory, so relative archive and
        // target names resolve in the run folder.
        if (chdir(dir.c_str()) != 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int wstatus = 0;
    bool hung = true;
    // Polls without blocking, so a child stuck forever (for example opening a fifo) is noticed
    // after the time-out.
    for (int waited = 0; waited < kTimeoutSeconds * 100; ++waited) {
        if (waitpid(pid, &wstatus, WNOHANG) == pid) {
            hung = false;
            break;
        }
        usleep(10000);
    }
    // Reaps the killed child so that no zombie remains.
    if (hung) {
        kill(pid, SIGKILL);
        waitpid(pid, &wstatus, 0);
    }
    RunResult r;
    // When standard output was sent elsewhere (for example to /dev/full), there is nothing in io
    // to read.
    r.out = plumbing.stdoutPath.empty() ? ReadAll(outPath) : "";
    r.err = WithoutSanitizerNotes(ReadAll(errPath));
    r.status = hung ? kHung : WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 1000 + WTERMSIG(wstatus);
    return r;
}

// Keys regular files by path relative to dir. Folders, including the empty ones a case makes, are
// not part of the comparison.
Files Snapshot(const fs::path& dir) {
    Files files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = ReadAll(e.path());
    return files;
}

// Each test gets its own temporary root. The binary runs in root/run, while its standard output
// and error are written beside that folder.
class Xtrova : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/xtrova_cli_XXXXXX";
        // mkdtemp fills in the XXXXXX of tmpl in place and creates the folder.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        fs::create_directory(root / "run");
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a removal failure from throwing during teardown.
        fs::remove_all(root, ec);
    }
    fs::path root;
};

TEST_P(Xtrova, Run) {
    const Case& c = GetParam();
    const fs::path run = root / "run";
    // Folders are made before inputs, so a case can name an empty folder (like out) that no input
    // lies in.
    for (const auto& d : c.dirs) fs::create_directories(run / d);
    for (const auto& [path, bytes] : c.inputs) {
        // Input paths may be nested, as with sub/self.umod, so their parent folders are made
        // first.
        fs::create_directories((run / path).parent_path());
        umodtest::WriteFile(run / path, Bytes(bytes.begin(), bytes.end()));
    }

    Plumbing plumbing;
    plumbing.fileLimit = c.fileLimit;
    const RunResult r = Execute(run, root, c.args, plumbing);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    if (c.status < 0)
        EXPECT_TRUE(r.status > 0 && r.status < 256) << r.status;
    else
        EXPECT_EQ(r.status, c.status);

    Files expected = c.inputs;
    // An entry of changed replaces the input at the same path or adds a new file.
    for (const auto& [path, bytes] : c.changed) expected[path] = bytes;
    EXPECT_EQ(Snapshot(run), expected);
}

// Case names consist only of letters and digits, so they serve as the test names.
std::string CaseName(const testing::TestParamInfo<Case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Arguments, Xtrova, testing::ValuesIn(ArgumentCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(List, Xtrova, testing::ValuesIn(ListCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Extract, Xtrova, testing::ValuesIn(ExtractCases()), CaseName);
// The extraction table again, with a file planted at every name each case writes.
INSTANTIATE_TEST_SUITE_P(ExtractOverExisting, Xtrova,
                         testing::ValuesIn(OverExisting(ExtractCases())), CaseName);

// A listing that cannot be written out is a failed listing, not a success.
TEST(XtrovaOutput, ListingToAFullDisk) {
    char tmpl[] = "/tmp/xtrova_cli_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path root = tmpl;
    fs::create_directory(root / "run");
    const Bytes ex = umodtest::WorkedExample().Build();
    umodtest::WriteFile(root / "run" / "ex.umod", ex);
    Plumbing plumbing;
    plumbing.stdoutPath = "/dev/full";
    const RunResult r = Execute(root / "run", root, {"l", "ex.umod"}, plumbing);
    EXPECT_EQ(r.err,
              "Failed to write the listing to standard output\nFailed to list archive 'ex.umod'\n");
    EXPECT_EQ(r.status, 28);
    fs::remove_all(root);
}

// ---- what already stands in the target folder, and how the archive is named ----

Files TreeOf(const fs::path& dir, const fs::path& skip = {}) {
    // skip names a subtree left out. Callers pass the target folder to compare everything else in
    // the tree.
    return umodtest::SnapshotOf(dir, skip);
}

// A sentinel tree: a file and a folder outside the target folder, the
// archive, and the target folder itself.
class XtrovaHostile : public testing::Test {
protected:
    // secret.txt and dir/inner.txt lie outside the target folder. A run that writes through a link
    // planted in target would change them, which the tests check.
    void SetUp() override {
        char tmpl[] = "/tmp/xtrova_cli_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        tree = root / "tree";
        fs::create_directories(tree / "dir");
        fs::create_directories(tree / "target");
        umodtest::WriteFile(tree / "secret.txt", B("secret"sv));
        umodtest::WriteFile(tree / "dir" / "inner.txt", B("inner"sv));
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root, tree;
};

// What is planted at the target's name; false with a reason when the sandbox
// does not allow it.
using Plant = std::function<bool(const fs::path& tree, const fs::path& at, std::string& why)>;

struct PlantedCase {
    std::string name;
    Plant plant;
    // Compared with the run's exit status. ReadOnlyFile picks 0 when the test runs as root,
    // because root may replace it.
    int failure;  // 0: replaced by the entry; else the run fails on the name with this errno
};

void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.name; }

// The link text is relative to the target folder, so ../secret.txt resolves to the sentinel file
// in the tree.
bool Symlink(const char* to, const fs::path& at) { return symlink(to, at.c_str()) == 0; }

// The old text is longer than the NEW the archive writes. A write into the old file without
// truncation would therefore leave trailing bytes that ReadAll would catch.
bool OldFile(const fs::path& at, mode_t mode) {
    umodtest::WriteFile(at, B("an older and longer text"sv));
    return chmod(at.c_str(), mode) == 0;
}

std::vector<PlantedCase> PlantedCases() {
    return {
        {"PlainFile", [](auto&, auto& at, auto&) { return OldFile(at, 0644); }, 0},
        // The file may not be written, so it may not be replaced either;
        // root may write anything.
        {"ReadOnlyFile", [](auto&, auto& at, auto&) { return OldFile(at, 0444); },
         geteuid() == 0 ? 0 : EACCES},
        {"SymlinkToFileOutside",
         [](auto&, auto& at, auto&) { return Symlink("../secret.txt", at); }, 0},
        {"DanglingSymlink",
         [](auto&, auto& at, auto&) { return Symlink("../made-through-link.txt", at); }, 0},
        {"SymlinkToFolder", [](auto&, auto& at, auto&) { return Symlink("../dir", at); }, 0},
        {"HardLinkToFileOutside",
         [](auto& tree, auto& at, auto&) {
             // Shares secret.txt's inode. Writing through this name would change the sentinel;
             // replacing the name leaves the sentinel alone, and the test checks that the new file
             // has one link.
             return link((tree / "secret.txt").c_str(), at.c_str()) == 0;
         },
         0},
        {"Fifo", [](auto&, auto& at, auto&) { return mkfifo(at.c_str(), 0666) == 0; }, 0},
        {"Socket",
         [](auto&, auto& at, auto& why) {
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             const std::string path = at.string();
             // sun_path has a fixed size. A longer path skips the case with a reason instead of
             // overrunning the address.
             if (path.size() >= sizeof addr.sun_path) {
                 why = "socket path too long";
                 return false;
             }
             // Copies the terminating NUL too, which the size check leaves room for.
             std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             const bool ok =
                 fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
             // Closing the descriptor leaves the socket file bound at the name, which is all the
             // case needs.
             if (fd >= 0) close(fd);
             return ok;
         },
         0},
        {"Device",
         [](auto&, auto& at, auto& why) {
             // mknod of a device usually needs privilege. A refusal skips the case and names the
             // error.
             if (mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return true;
             why = "mknod refused here: "s + std::strerror(errno);
             return false;
         },
         0},
        {"Folder", [](auto&, auto& at, auto&) { return fs::create_directory(at); }, EISDIR},
    };
}

// The sentinel tree of XtrovaHostile, parameterised by what is planted at the target name.
class XtrovaPlanted : public XtrovaHostile, public testing::WithParamInterface<PlantedCase> {};

// Nothing that stands at a target's name is followed, written through or
// blocked on: it is replaced by a new file, or the run fails on it and leaves
// it as it was. No temporary file stays behind either way.
TEST_P(XtrovaPlanted, NothingOutsideTheTargetChanges) {
    const PlantedCase& c = GetParam();
    Archive a;
    a.Add("Docs\\victim.txt", "NEW").Add("after.txt", "after");
    umodtest::WriteFile(tree / "a.umod", a.Build());
    const fs::path at = tree / "target" / "victim.txt";
    std::string why;
    // A plant that fails with a reason is skipped; one that fails without a reason is a test
    // failure reporting errno.
    if (!c.plant(tree, at, why)) {
        if (!why.empty()) GTEST_SKIP() << why;
        FAIL() << "could not plant: " << std::strerror(errno);
    }
    // Captured after planting and before the run, so only changes made by the run show up.
    const Files outside = TreeOf(tree, tree / "target");
    const Files target = TreeOf(tree / "target");

    const RunResult r = Execute(tree, root, {"-w", "target", "e", "a.umod"});
    // A run that blocked, for example on the fifo, is killed after the time-out and reported here
    // before anything else.
    ASSERT_NE(r.status, kHung) << "the run had to be killed";
    EXPECT_EQ(TreeOf(tree, tree / "target"), outside);
    // directory_iterator lists every kind of entry, so a leftover temporary file or link of any
    // type shows up in names.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tree / "target"))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    if (c.failure == 0) {
        EXPECT_EQ(r.out, "Extracting Docs/victim.txt\nExtracting after.txt\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
        struct stat st {};
        ASSERT_EQ(lstat(at.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        // One link means the name now belongs to a new file and not to the inode shared with
        // secret.txt.
        EXPECT_EQ(st.st_nlink, 1u);
        EXPECT_EQ(ReadAll(at), "NEW");
        EXPECT_EQ(ReadAll(tree / "target" / "after.txt"), "after");
        EXPECT_EQ(names, (std::vector<std::string>{"after.txt", "victim.txt"}));
    } else {
        EXPECT_EQ(r.out, "Extracting Docs/victim.txt\n");
        EXPECT_EQ(
            r.err,
            "Failed to open target file 'target/victim.txt'\nFailed to extract archive 'a.umod'\n");
        EXPECT_EQ(r.status, c.failure);
        // On failure the target folder must hold exactly what was planted, compared through the
        // same snapshot.
        EXPECT_EQ(TreeOf(tree / "target"), target);
        EXPECT_EQ(names, std::vector<std::string>{"victim.txt"});
    }
}

std::string PlantedName(const testing::TestParamInfo<PlantedCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Extract, XtrovaPlanted, testing::ValuesIn(PlantedCases()), PlantedName);

// An existing file is replaced by a new one that carries its permission
// bits; the old file itself is never written.
TEST_F(XtrovaHostile, ExistingFileReplacedKeepingItsPermissions) {
    Archive a;
    a.Add("victim.txt", "NEW");
    umodtest::WriteFile(tree / "a.umod", a.Build());
    const fs::path at = tree / "target" / "victim.txt";
    // Each pass plants the old file again over the result of the previous pass and runs once more.
    for (const mode_t mode : {0600, 0640, 0751}) {
        ASSERT_TRUE(OldFile(at, mode));
        // Opened before the run, this descriptor keeps the old inode. Reading the old bytes from
        // it afterwards shows they were never overwritten.
        const int old = open(at.c_str(), O_RDONLY);
        ASSERT_GE(old, 0);

        const RunResult r = Execute(tree, root, {"-w", "target", "e", "a.umod"});
        EXPECT_EQ(r.status, 0) << r.err;
        struct stat st {};
        ASSERT_EQ(lstat(at.c_str(), &st), 0);
        // Masks in the setuid, setgid and sticky bits as well, so those must match too.
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(ReadAll(at), "NEW");
        char kept[64] = {};
        EXPECT_EQ(std::string(kept, static_cast<std::size_t>(pread(old, kept, sizeof kept, 0))),
                  "an older and longer text");
        close(old);
    }
}

// A process that has the old file mapped reads it whole after the
// replacement, past the new file's end too: nothing was cut short under it.
TEST_F(XtrovaHostile, MappedOldFileStaysReadable) {
    Archive a;
    a.Add("victim.txt", "NEW");
    umodtest::WriteFile(tree / "a.umod", a.Build());
    const fs::path at = tree / "target" / "victim.txt";
    // Three pages of old bytes, longer than the new three-byte file. A file truncated in place
    // would cut the mapping short.
    const std::string oldBytes(3 * 4096, 'o');
    umodtest::WriteFile(at, Bytes(oldBytes.begin(), oldBytes.end()));
    const int fd = open(at.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The mapping stays valid after close, so the descriptor is closed at once.
    void* map = mmap(nullptr, oldBytes.size(), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    ASSERT_NE(map, MAP_FAILED);

    const RunResult r = Execute(tree, root, {"-w", "target", "e", "a.umod"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(at), "NEW");
    // A cut file would end this reader with SIGBUS, so it reads in a child.
    const pid_t pid = fork();
    if (pid == 0) {
        // volatile keeps each byte read from the mapping itself.
        const volatile char* bytes = static_cast<const char*>(map);
        for (std::size_t i = 0; i < oldBytes.size(); ++i)
            if (bytes[i] != 'o') _exit(1);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    munmap(map, oldBytes.size());
}

struct SpellingCase {
    std::string name;
    std::string archiveArg;  // as typed, from the tree
    std::function<void(const fs::path& tree, Plumbing& plumbing)> prepare;
};

void PrintTo(const SpellingCase& c, std::ostream* os) { *os << c.name; }

class XtrovaSpelling : public XtrovaHostile, public testing::WithParamInterface<SpellingCase> {};

// However the archive is named, a target that is the archive is refused
// before anything is written.
TEST_P(XtrovaSpelling, ArchiveNeverWritten) {
    // The archive lies in target and holds Pack\a.umod, whose base name a.umod is the archive's
    // own path in the target folder.
    const SpellingCase& c = GetParam();
    Archive a;
    a.Add("Pack\\a.umod", "AAAA").Add("b.txt", "b");
    umodtest::WriteFile(tree / "target" / "a.umod", a.Build());
    Plumbing plumbing;
    // Links and descriptor plumbing are set up before the snapshot, so they count as part of the
    // tree that must stay unchanged.
    c.prepare(tree, plumbing);
    const Files before = TreeOf(tree);

    const RunResult r = Execute(tree, root, {"-w", "target", "e", c.archiveArg}, plumbing);
    ASSERT_NE(r.status, kHung) << "the run had to be killed";
    EXPECT_EQ(r.out, "Extracting Pack/a.umod\n");
    // The second line echoes the archive argument exactly as typed.
    EXPECT_EQ(r.err,
              "Target file 'target/a.umod' is the archive itself\nFailed to extract archive '" +
                  c.archiveArg + "'\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(TreeOf(tree), before);
}

std::vector<SpellingCase> SpellingCases() {
    return {
        {"AsStored", "target/a.umod", [](auto&, auto&) {}},
        {"Symlink", "target/link.umod",
         [](auto& tree, auto&) {
             // The link text is relative to the link's own folder, so it resolves to
             // target/a.umod.
             ASSERT_EQ(symlink("a.umod", (tree / "target" / "link.umod").c_str()), 0);
         }},
        {"SymlinkFromOutside", "link.umod",
         [](auto& tree, auto&) {
             ASSERT_EQ(symlink("target/a.umod", (tree / "link.umod").c_str()), 0);
         }},
        {"HardLink", "hard.umod",
         [](auto& tree, auto&) {
             // A second name for the same inode, outside the target folder.
             ASSERT_EQ(link((tree / "target" / "a.umod").c_str(), (tree / "hard.umod").c_str()), 0);
         }},
        {"ProcSelfFd", "/proc/self/fd/3",
         [](auto& tree, auto& plumbing) {
             // Execute opens this file as descriptor 3 in the child, so /proc/self/fd/3 names it.
             plumbing.fd3Path = (tree / "target" / "a.umod").string();
         }},
        {"StandardInput", "/dev/stdin",
         [](auto& tree, auto& plumbing) {
             // The archive becomes the child's standard input, reachable as /dev/stdin.
             plumbing.stdinPath = (tree / "target" / "a.umod").string();
         }},
    };
}

std::string SpellingName(const testing::TestParamInfo<SpellingCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Extract, XtrovaSpelling, testing::ValuesIn(SpellingCases()), SpellingName);

}  // namespace

int main(int argc, char** argv) {
    // Under AddressSanitizer an allocation request larger than the sanitizer
    // allows aborts instead of returning null; let the program see what the C
    // library would give it.
    std::string asan = "allocator_may_return_null=1";
    // Keeps any options already set, joined by a colon, with this one last.
    if (const char* old = std::getenv("ASAN_OPTIONS")) asan = std::string(old) + ":" + asan;
    // Set before any test runs, so every child started through execv inherits it. HugeCount and
    // NegativeCount then see a refused allocation instead of an abort.
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
