// The loader and the wildcard test of xtrova, called directly: the program's
// one source is compiled into this test with its main renamed.
#define main xtrova_main
#include "xtrova.cpp"
#undef main

#include <gtest/gtest.h>

#include <string>

#include "indexcases.h"
#include "umodwriter.h"

using namespace std::literals;
using umodtest::B;
using umodtest::Bytes;

namespace {

// A temporary file holding the bytes, positioned at its start.
struct MemFile {
    explicit MemFile(const Bytes& bytes) : f(std::tmpfile()) {
        if (f && !bytes.empty()) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        }
        if (f) std::rewind(f);
    }
    ~MemFile() {
        if (f) std::fclose(f);
    }
    std::FILE* f;
};

struct LoadResult {
    bool ok;
    std::string messages;
};

LoadResult Load(const Bytes& bytes, TUmodInfo& info) {
    MemFile m(bytes);
    EXPECT_NE(m.f, nullptr);
    testing::internal::CaptureStderr();
    const bool ok = DirRead(m.f, info);
    return {ok, testing::internal::GetCapturedStderr()};
}

// ---- IndexRead -------------------------------------------------------------

TEST(IndexRead, Encodings) {
    for (const auto& c : umodtest::kIndexCases) {
        // A byte after every index: it belongs to the next item, even after a
        // fifth byte.
        MemFile m(B(std::string(c.bytes) + "\xFF"));
        std::int32_t v = 12345;
        ASSERT_TRUE(IndexRead(m.f, v)) << testing::PrintToString(c.bytes);
        EXPECT_EQ(v, c.value) << testing::PrintToString(c.bytes);
        EXPECT_EQ(std::ftell(m.f), static_cast<long>(c.bytes.size()))
            << testing::PrintToString(c.bytes);
    }
}

TEST(IndexRead, FailsWhenAnyByteIsMissing) {
    const Bytes whole = B("\x7F\xFF\xFF\xFF\x0F"sv);
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        MemFile m(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
        std::int32_t v;
        EXPECT_FALSE(IndexRead(m.f, v)) << "cut at " << cut;
    }
}

// ---- DirRead: trailer ------------------------------------------------------

TEST(DirRead, TrailerTestsInOrder) {
    auto example = [] { return umodtest::WorkedExample(); };
    const struct {
        const char* what;
        Bytes bytes;
        const char* messages;
    } cases[] = {
        {"empty file", Bytes{}, "Failed to read header (20)\n"},
        {"19 bytes", Bytes(19, 0), "Failed to read header (20)\n"},
        {"wrong magic, leading zeros shown",
         [&] {
             auto a = example();
             a.signature = 0xABCD;
             return a.Build();
         }(),
         "Wrong magic number 0x0000abcd - not an umod file\n"},
        {"magic tested before size",
         [&] {
             auto a = example();
             a.signature = 0x9FE3C5A4;
             a.fileSize = 7;
             return a.Build();
         }(),
         "Wrong magic number 0x9fe3c5a4 - not an umod file\n"},
        {"size one short",
         [&] {
             auto a = example();
             a.fileSize = 80;
             return a.Build();
         }(),
         "Header/file size mismatch\n"},
        {"size one over",
         [&] {
             auto a = example();
             a.fileSize = 82;
             return a.Build();
         }(),
         "Header/file size mismatch\n"},
        {"version and extra never tested",
         [&] {
             auto a = example();
             a.version = 2;
             a.extra = 0xFFFFFFFF;
             return a.Build();
         }(),
         ""},
    };
    for (const auto& c : cases) {
        TUmodInfo info{};
        const LoadResult r = Load(c.bytes, info);
        EXPECT_EQ(r.messages, c.messages) << c.what;
        EXPECT_EQ(r.ok, *c.messages == 0) << c.what;
    }
}

TEST(DirRead, WorkedExampleLoads) {
    TUmodInfo info{};
    const LoadResult r = Load(umodtest::WorkedExample().Build(), info);
    ASSERT_TRUE(r.ok) << r.messages;
    EXPECT_EQ(info.Signature, 0x9FE3C5A3u);
    EXPECT_EQ(info.DirOffset, 8);
    EXPECT_EQ(info.FileSize, 81);
    EXPECT_EQ(info.FileCount, 2u);
    EXPECT_STREQ(FileName(info, info.Entries[0]), "Readme.txt");
    EXPECT_EQ(info.Entries[0].NameLength, 11u);
    EXPECT_EQ(info.Entries[0].Offset, 0);
    EXPECT_EQ(info.Entries[0].Length, 5u);
    EXPECT_STREQ(FileName(info, info.Entries[1]), "System/Foo.ini");
    EXPECT_EQ(info.Entries[1].Offset, 5);
    EXPECT_EQ(info.Entries[1].Length, 3u);
}

// ---- DirRead: entries ------------------------------------------------------

struct EntryCase {
    const char* what;
    umodtest::Entry entry;
    const char* messages;  // empty: loads
    std::string name;      // stored name as loaded
};

umodtest::Entry Named(std::string name) {
    umodtest::Entry e;
    e.name = std::move(name);
    e.data = B("xy"sv);
    return e;
}

umodtest::Entry RawLength(std::string name, Bytes length) {
    umodtest::Entry e = Named(std::move(name));
    e.rawNameLength = std::move(length);
    return e;
}

TEST(DirRead, NameLengthsAndNames) {
    const std::string n255(255, 'n');
    const std::string n256(256, 'n');
    umodtest::Entry zero = RawLength("", B("\x00"sv));
    zero.rawName = "";
    umodtest::Entry one = RawLength("", B("\x01"sv));
    one.rawName = std::string(1, '\0');
    umodtest::Entry junkTerminator = Named("abc");
    junkTerminator.terminator = 'Z';
    umodtest::Entry embeddedNul = Named("ab");
    embeddedNul.rawName = std::string("ab\0cd\0", 6);
    embeddedNul.rawNameLength = B("\x06"sv);

    const EntryCase cases[] = {
        {"length 0: nothing read", zero, "", ""},
        {"length 1: terminator only", one, "", ""},
        {"length 256: 255 characters", Named(n255), "", n255},
        {"length 257", Named(n256), "File name 1 too long\n", ""},
        {"negative length", RawLength("abc", B("\x81"sv)), "File name 1 too long\n", ""},
        {"length 256 in a five-byte form", RawLength(n255, B("\x40\x84\x80\x80\x00"sv)), "", n255},
        {"terminator dropped whatever it holds", junkTerminator, "", "abc"},
        {"name ends at an inner NUL", embeddedNul, "", "ab"},
        {"both separators shown as /", Named("a\\b/c\\d"), "", "a/b/c/d"},
        {"bytes from 0x80 kept", Named("D\xFCne\\\xC4rger"), "", "D\xFCne/\xC4rger"},
    };
    for (const auto& c : cases) {
        umodtest::Archive a;
        a.entries = {Named("first"), c.entry};
        TUmodInfo info{};
        const LoadResult r = Load(a.Build(), info);
        EXPECT_EQ(r.messages, c.messages) << c.what;
        EXPECT_EQ(r.ok, std::string(c.messages).empty()) << c.what;
        if (r.ok) {
            EXPECT_EQ(std::string(FileName(info, info.Entries[1])), c.name) << c.what;
            EXPECT_EQ(info.Entries[1].Length, 2u) << c.what;
        }
    }
}

TEST(DirRead, FirstEntryNameTooLongShowsIndexZero) {
    umodtest::Archive a;
    a.entries = {Named(std::string(256, 'n'))};
    TUmodInfo info{};
    const LoadResult r = Load(a.Build(), info);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messages, "File name 0 too long\n");
}

// A directory that runs into the end of the file fails at the first read that
// comes up short, naming that item. The stream ends `avail` bytes after the
// directory's start (the trailer, read as directory bytes, included); the one
// entry has a 40-byte name, so its items end at 42, 46, 50 and 54.
TEST(DirRead, DirectoryRunsPastTheEnd) {
    for (std::size_t avail = 22; avail <= 56; ++avail) {
        umodtest::Archive a;
        a.rawCount = Bytes{};
        a.prefix = B("\x01\x28"sv);
        a.prefix.resize(avail - umodtest::kTrailerSize, 'n');
        a.dirOffset = 0;
        const char* want = avail < 42   ? "Failed to read file name 0\n"
                           : avail < 46 ? "Failed to read byte offset 0\n"
                           : avail < 50 ? "Failed to read byte length 0\n"
                           : avail < 54 ? "Failed to read flags 0\n"
                                        : "";
        TUmodInfo info{};
        const LoadResult r = Load(a.Build(), info);
        EXPECT_EQ(r.messages, want) << "avail " << avail;
        EXPECT_EQ(r.ok, *want == 0) << "avail " << avail;
    }
}

// A compact index that meets the end of the file fails without a message of
// its own, for the count as for a name length.
TEST(DirRead, IndexAtTheEndFailsSilently) {
    umodtest::Archive atEnd;  // DirOffset at the end of the file
    atEnd.rawCount = Bytes{};
    atEnd.dirOffset = 21;
    atEnd.prefix = B("\x01"sv);
    umodtest::Archive lengthAtEnd;  // count 1 in the trailer's last byte
    lengthAtEnd.rawCount = Bytes{};
    lengthAtEnd.extra = 0x01000000;
    lengthAtEnd.dirOffset = 19;
    umodtest::Archive countCut;  // a two-byte count cut after its first byte
    countCut.rawCount = Bytes{};
    countCut.extra = 0x40000000;
    countCut.dirOffset = 19;
    for (const umodtest::Archive* a : {&atEnd, &lengthAtEnd, &countCut}) {
        TUmodInfo info{};
        const LoadResult r = Load(a->Build(), info);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.messages, "");
    }
}

// Every entry takes at least 13 bytes, so a count that the rest of the file
// cannot hold is refused before anything is read or set aside, as an
// allocation that fails: no message, ENOMEM. A count the file can hold is read
// until the first item that does not pass. Here the 20 trailer bytes follow
// the count, and the first of them reads as a negative name length.
TEST(DirRead, CountTheRestOfTheFileCannotHold) {
    const struct {
        const char* count;
        bool refused;
    } cases[] = {
        {"\x01", false},
        {"\x02", true},
        {"\x7F\xFF\xFF\xFF\x07", true},  // 1,073,741,823
        {"\x81", true},                  // -1, taken as 4,294,967,295
    };
    for (const auto& c : cases) {
        umodtest::Archive a;
        a.rawCount = B(c.count);
        TUmodInfo info{};
        errno = 0;
        const LoadResult r = Load(a.Build(), info);
        EXPECT_FALSE(r.ok);
        if (c.refused) {
            EXPECT_EQ(r.messages, "") << testing::PrintToString(c.count);
            EXPECT_EQ(errno, ENOMEM) << testing::PrintToString(c.count);
        } else {
            EXPECT_EQ(r.messages, "File name 0 too long\n") << testing::PrintToString(c.count);
        }
    }
}

// A directory position that cannot be one is refused, not read from wherever
// the stream stands.
TEST(DirRead, NegativeDirectoryOffset) {
    umodtest::Archive a = umodtest::WorkedExample();
    a.dirOffset = 0xFFFFFFF0u;
    TUmodInfo info{};
    const LoadResult r = Load(a.Build(), info);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messages, "Failed to position at directory offset -16\n");
}

TEST(DirRead, EmptyDirectory) {
    TUmodInfo info{};
    const LoadResult r = Load(umodtest::Archive{}.Build(), info);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.messages, "");
    EXPECT_EQ(info.FileCount, 0u);
}

// ---- MatchName -------------------------------------------------------------

TEST(MatchName, Table) {
    const std::string longA(255, 'a');
    const struct {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"Docs/readme.txt", "*.TXT", true},
        {"Docs/readme.txt", "readme.txt", false},  // the whole name must match
        {"Docs/readme.txt", "Docs\\readme.txt", false},
        {"Docs/readme.txt", "Docs/*", true},
        {"Docs/readme.txt", "*", true},
        {"Docs/readme.txt", "**", true},
        {"", "*", true},
        {"", "**", true},
        {"", "", true},
        {"a", "", false},
        {"", "?", false},
        {"a", "?", true},
        {"ab", "?", false},
        {"/", "?", true},  // "?" also stands for the separator
        {"a/b", "a?b", true},
        {"a/b/c.txt", "a*c.txt", true},  // "*" reaches across folders
        {"readme.txt", "README.TXT", true},
        {"README.TXT", "readme.txt", true},
        {"D\xFCne.txt", "D\xDCne.txt", false},  // no folding from 0x80 up
        {"D\xFCne.txt", "D\xFCne.TXT", true},
        {"D\xFCne.txt", "D?ne.txt", true},
        {"[a].txt", "[a].txt", true},  // no character classes
        {"a.txt", "[a].txt", false},
        {"what?", "what?", true},
        {"whatX", "what\\?", false},  // no escape character
        {"a*b", "a*b", true},
        {"axxb", "a*b", true},
        {"ab", "a*b", true},
        {"abc", "a*b", false},
        {"abcbd", "a*b*d", true},
        {"abcbe", "a*b*d", false},
        {"aaaa", "*a*a*a*a*", true},
        {"aaa", "*a*a*a*a*", false},
        {"abc", "abc*", true},
        {"abc", "abc**?", false},
        {"abc", "*?", true},
        {"x", "x*****", true},
        {"ab/cd", "*/*", true},
        {"abcd", "*b?d", true},
        {"abcbcd", "*bcd", true},
        {"abcbcx", "*bcd", false},
        // Many stars against a long name of one repeated letter.
        {longA.c_str(), "*a*a*a*a*a*a*a*a*a*a*a*a*b", false},
        {longA.c_str(), "*a*a*a*a*a*a*a*a*a*a*a*a*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchName(c.name, c.pattern), c.match)
            << "'" << c.name << "' against '" << c.pattern << "'";
}

}  // namespace
