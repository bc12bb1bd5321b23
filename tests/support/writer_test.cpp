// The test writer is the ground truth for every other test, so it is checked
// against the format's own worked example and encoding table.
#include <gtest/gtest.h>

#include "indexcases.h"
#include "umodwriter.h"

using umodtest::B;
using umodtest::Bytes;
using umodtest::Index;

TEST(Writer, WorkedExampleByteForByte) {
    const Bytes expected =
        B(std::string("Hello"
                      "a=1"
                      "\x02"
                      "\x0B"
                      "Readme.txt\0"
                      "\0\0\0\0"
                      "\x05\0\0\0"
                      "\0\0\0\0"
                      "\x0F"
                      "System\\Foo.ini\0"
                      "\x05\0\0\0"
                      "\x03\0\0\0"
                      "\0\0\0\0"
                      "\xA3\xC5\xE3\x9F"
                      "\x08\0\0\0"
                      "\x51\0\0\0"
                      "\x01\0\0\0"
                      "\0\0\0\0",
                      81));
    EXPECT_EQ(umodtest::WorkedExample().Build(), expected);
}

TEST(Writer, ShortestIndexEncodings) {
    for (const auto& c : umodtest::kIndexCases) {
        if (!c.shortest) continue;
        EXPECT_EQ(Index(c.value), B(std::string(c.bytes))) << c.value;
    }
}

TEST(Writer, OverridesAndTruncation) {
    umodtest::Archive a = umodtest::WorkedExample();
    a.version = 2;
    a.truncateTo = 10;
    const Bytes cut = a.Build();
    ASSERT_EQ(cut.size(), 10u);
    EXPECT_EQ(cut[8], 0x02);  // FileCount still in place

    umodtest::Archive b = umodtest::WorkedExample();
    b.dataAfterDirectory = true;
    const Bytes moved = b.Build();
    ASSERT_EQ(moved.size(), 81u);
    EXPECT_EQ(moved[0], 0x02);     // directory first
    EXPECT_EQ(moved[0x35], 'H');   // data behind it
    EXPECT_EQ(moved[0x0D], 0x35);  // entry 0's Offset points there
}
