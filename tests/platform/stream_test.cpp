// TFileStream: open modes, sharing, positioning, reads, size and copy.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Classes.h"
#include "messageof.h"
#include "scratchdir.h"

namespace fs = std::filesystem;

namespace {

// Put and Get write and read files through the standard library, not TFileStream, so each test
// checks what really reached the disk; both resolve their argument with Program and then
// ToSystemPath.
class Stream : public ScratchDirTest {
protected:
    void Put(const String& Rest, const std::string& Bytes) const {
        std::ofstream(ToSystemPath(Program(Rest)), std::ios::binary) << Bytes;
    }
    std::string Get(const String& Rest) const {
        std::ifstream In(ToSystemPath(Program(Rest)), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), {});
    }
};

// Read access that lets other handles open the file too; two readers coexist with it, as the
// sharing test shows.
constexpr std::uint16_t ReadShared = fmOpenRead | fmShareDenyNone;

}  // namespace

// Each failure message is built from Shown of the exact path passed to the constructor.
TEST_F(Stream, OpenFailuresNameThePathAsGiven) {
    const String Missing = Program("no\\such.umod");
    EXPECT_EQ(MessageOf<EFOpenError>([&] { TFileStream S(Missing, ReadShared); }),
              "Datei " + Shown(Missing) +
                  " kann nicht ge\xF6"
                  "ffnet werden");
    // A folder is not a file.
    EXPECT_EQ(MessageOf<EFOpenError>([&] { TFileStream S(Program(""), ReadShared); }),
              "Datei " + Shown(Program("")) +
                  " kann nicht ge\xF6"
                  "ffnet werden");
#ifndef _WIN32
    // Nothing but a regular file is opened, and nothing waits for a writer.
    ASSERT_EQ(mkfifo(ToSystemPath(Program("pipe")).c_str(), 0666), 0);
    // A FIFO would block an open for reading until a writer arrived, so getting the error back
    // shows the open is refused instead of waiting.
    for (const String& Path : {Program("pipe"), String("/dev/null")})
        EXPECT_EQ(MessageOf<EFOpenError>([&] { TFileStream S(Path, ReadShared); }),
                  "Datei " + Shown(Path) +
                      " kann nicht ge\xF6"
                      "ffnet werden");
#endif
    // With fmCreate the same paths fail with EFCreateError rather than EFOpenError.
    EXPECT_EQ(MessageOf<EFCreateError>([&] { TFileStream S(Missing, fmCreate); }),
              "Datei " + Shown(Missing) + " kann nicht erstellt werden");
    EXPECT_EQ(MessageOf<EFCreateError>([&] { TFileStream S(Program(""), fmCreate); }),
              "Datei " + Shown(Program("")) + " kann nicht erstellt werden");
}

// A create over an existing file writes a new file beside it: the name
// shows the old bytes until Finish, and a stream given up unfinished leaves
// them and nothing else.
TEST_F(Stream, CreateReplacesAnExistingFileWhenFinished) {
    Put("t.bin", "old contents");
    {
        // Size is 0 although the old file held 12 bytes, because the stream writes a new file
        // beside it.
        TFileStream S(Program("t.bin"), fmCreate);
        EXPECT_EQ(S.Size(), 0);
        EXPECT_EQ(S.Write("abcdef", 6), 6);
        S.Seek(2, soBeginning);
        char Buf[8] = {};
        // Asking for 8 bytes at position 2 of a 6-byte file returns 4.
        EXPECT_EQ(S.Read(Buf, 8), 4);
        EXPECT_EQ(std::string(Buf, 4), "cdef");
        // A write after a read shows up in the next read.
        S.Seek(2, soBeginning);
        // Overwriting after a read must not be hidden by earlier read data: "abcdef" becomes
        // "abXYef".
        EXPECT_EQ(S.Write("XY", 2), 2);
        S.Seek(0, soBeginning);
        EXPECT_EQ(S.Read(Buf, 8), 6);
        EXPECT_EQ(std::string(Buf, 6), "abXYef");
#ifndef _WIN32
        // (On Windows the old file is held against other opens meanwhile.)
        EXPECT_EQ(Get("t.bin"), "old contents");
#endif
        // Finish puts the new file in place of the old one; the file keeps its old bytes until
        // here.
        S.Finish();
    }
    EXPECT_EQ(Get("t.bin"), "abXYef");
    {
        // This second create is dropped without Finish, so "abXYef" must survive.
        TFileStream S(Program("t.bin"), fmCreate);
        EXPECT_EQ(S.Write("given up", 8), 8);
    }
    EXPECT_EQ(Get("t.bin"), "abXYef");
    // Exactly one entry remains in Root, so the abandoned stream's new file was removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(Root), fs::directory_iterator()), 1);
}

TEST_F(Stream, AFileOpenForReadingCannotBeCreatedMeanwhile) {
    Put("a.umod", "archive bytes");
    {
        TFileStream Reader(Program("a.umod"), ReadShared);
        TFileStream Second(Program("a.umod"), ReadShared);  // readers share
        // A create is refused while any reader holds the file, and the archive keeps its bytes.
        EXPECT_THROW(TFileStream(Program("a.umod"), fmCreate), EFCreateError);
    }
    EXPECT_EQ(Get("a.umod"), "archive bytes");
    {
        TFileStream Writer(Program("a.umod"), fmCreate);
        // While one create is open, both a second create and a read open are refused.
        EXPECT_THROW(TFileStream(Program("a.umod"), fmCreate), EFCreateError);
        EXPECT_THROW(TFileStream(Program("a.umod"), ReadShared), EFOpenError);
    }
    // Once the scoped streams are destroyed, the file can be created again.
    EXPECT_NO_THROW(TFileStream(Program("a.umod"), fmCreate));  // released on close
}

TEST_F(Stream, SeekRefusesPositionsBeforeTheStartAndAcceptsThemBeyondTheEnd) {
    Put("ten", "0123456789");
    TFileStream S(Program("ten"), ReadShared);
    struct Case {
        std::int32_t Offset;
        TSeekOrigin Origin;
        std::int32_t Expected;
    };
    // Cases run in order on one stream, and a refused seek returns the unchanged position: 4; -1
    // from the start stays 4; 10-20 from the end stays 4; 4-5 from current stays 4; 10-3 gives 7;
    // 7+2 gives 9; 10+5 gives 15 past the end; the int32 minimum from the end stays 15; 15-15
    // gives 0.
    const Case Cases[] = {
        {4, soBeginning, 4}, {-1, soBeginning, 4}, {-20, soEnd, 4}, {-5, soCurrent, 4},
        {-3, soEnd, 7},      {2, soCurrent, 9},    {5, soEnd, 15},  {-2147483647 - 1, soEnd, 15},
        {-15, soCurrent, 0},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(S.Seek(C.Offset, C.Origin), C.Expected) << C.Offset << " from " << C.Origin;
        EXPECT_EQ(S.Position(), C.Expected);
    }
}

TEST_F(Stream, ReadAnswersHowManyBytesArrivedAndSizeKeepsThePosition) {
    Put("ten", "0123456789");
    TFileStream S(Program("ten"), ReadShared);
    char Buf[16];
    S.Seek(6, soBeginning);
    // Asking for Size must not move the position.
    EXPECT_EQ(S.Size(), 10);
    EXPECT_EQ(S.Position(), 6);
    // 16 are asked at position 6 of 10 bytes and 4 arrive; at the end, and at 100 past it, 0
    // arrive and the position stays put.
    EXPECT_EQ(S.Read(Buf, 16), 4);
    EXPECT_EQ(std::string(Buf, 4), "6789");
    EXPECT_EQ(S.Read(Buf, 16), 0);
    S.Seek(100, soBeginning);
    EXPECT_EQ(S.Read(Buf, 1), 0);
    EXPECT_EQ(S.Position(), 100);
}

// Reads of every size at scattered positions deliver exactly what the file
// holds there, however the layer buffers them.
TEST_F(Stream, ScatteredReadsMatchTheFile) {
    // The fixed seed repeats the same bytes and the same seek and read pattern on every run, so a
    // failure can be reproduced.
    std::mt19937 Rng(7);
    std::string Bytes(300000, '\0');
    for (char& C : Bytes) C = static_cast<char>(Rng());
    Put("big", Bytes);
    TFileStream S(Program("big"), ReadShared);
    std::vector<char> Buf(200000);
    std::int64_t Expected = 0;
    for (int I = 0; I < 2000; ++I) {
        // About one pass in four seeks, to at most 309999, which may lie past the 300000-byte end;
        // Expected takes the value Seek returns.
        if (Rng() % 4 == 0)
            Expected = S.Seek(static_cast<std::int32_t>(Rng() % 310000), soBeginning);
        // Every 50th read asks for up to 199999 bytes, crossing any buffer size; the others ask
        // for 0 to 8.
        const std::int32_t Want = (I % 50 == 0) ? static_cast<std::int32_t>(Rng() % 200000)
                                                : static_cast<std::int32_t>(Rng() % 9);
        const std::int32_t Got = S.Read(Buf.data(), Want);
        // Past the end Avail is clamped to 0; e.g. at 305000 the read must return 0.
        const std::int64_t Avail =
            std::max<std::int64_t>(0, static_cast<std::int64_t>(Bytes.size()) - Expected);
        ASSERT_EQ(Got, std::min<std::int64_t>(Want, Avail)) << "at " << Expected;
        // The substr start is clamped to 300000 because substr throws past the size; when Got is 0
        // both sides are empty.
        ASSERT_EQ(std::string(Buf.data(), static_cast<std::size_t>(Got)),
                  Bytes.substr(static_cast<std::size_t>(std::min<std::int64_t>(Expected, 300000)),
                               static_cast<std::size_t>(Got)));
        Expected += Got;
        ASSERT_EQ(S.Position(), Expected);
    }
}

TEST_F(Stream, CopyFromCopiesExactlyCountBytesFromTheSourcePosition) {
    std::string Bytes(150000, 'x');
    for (std::size_t I = 0; I < Bytes.size(); ++I) Bytes[I] = static_cast<char>('a' + I % 26);
    Put("src", Bytes);
    TFileStream Src(Program("src"), ReadShared);
    {
        TFileStream Dst(Program("dst"), fmCreate);
        Src.Seek(3, soBeginning);
        // Starting at 3, copying 140000 bytes leaves Src at 140003; a count of 0 copies nothing
        // and returns 0.
        EXPECT_EQ(Dst.CopyFrom(Src, 140000), 140000);
        EXPECT_EQ(Src.Position(), 140003);
        EXPECT_EQ(Dst.CopyFrom(Src, 0), 0);
    }
    // Dst is destroyed here without Finish, and "dst" did not exist before; the check expects the
    // copied bytes on disk.
    EXPECT_EQ(Get("dst"), Bytes.substr(3, 140000));
}

TEST_F(Stream, CopyFromRaisesWhenTheSourceRunsOutAndKeepsWhatWasWritten) {
    Put("src", std::string(100000, 's'));
    TFileStream Src(Program("src"), ReadShared);
    {
        TFileStream Dst(Program("dst"), fmCreate);
        // 100001 bytes are asked for but the source holds 100000, so CopyFrom raises EReadError.
        EXPECT_EQ(MessageOf<EReadError>([&] { Dst.CopyFrom(Src, 100001); }), "Stream-Read-Fehler");
    }
    const std::string Kept = Get("dst");
    // Some but not all bytes were written before the shortage was found, and they stay in the
    // file.
    EXPECT_GT(Kept.size(), 0u);
    EXPECT_LT(Kept.size(), 100001u);
    EXPECT_EQ(Kept, std::string(Kept.size(), 's'));
}

TEST_F(Stream, CopyFromRaisesWhenTheTargetTakesFewer) {
    Put("src", "some bytes");
    TFileStream Src(Program("src"), ReadShared);
#ifdef _WIN32
    // A file opened for reading takes no bytes.
    Put("dst", "kept");
    // Writes to a handle opened only for reading fail, so the copy raises EWriteError.
    TFileStream Full(Program("dst"), fmOpenRead);
    EXPECT_EQ(MessageOf<EWriteError>([&] { Full.CopyFrom(Src, 10); }), "Stream-Write-Fehler");
#else
    // Files of this process may grow to 4 bytes only.
    TFileStream Full(Program("dst"), fmCreate);
    // Old keeps the original file-size limit so it can be restored after the copy.
    rlimit Old{};
    getrlimit(RLIMIT_FSIZE, &Old);
    // SIGXFSZ is ignored so that a write past the limit returns short instead of ending the
    // process.
    const auto OldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit Small = Old;
    Small.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &Small);
    const std::string Message = MessageOf<EWriteError>([&] { Full.CopyFrom(Src, 10); });
    // The limit and the handler are restored before the assertion, so a failure does not leave
    // them set for later tests.
    setrlimit(RLIMIT_FSIZE, &Old);
    signal(SIGXFSZ, OldHandler);
    EXPECT_EQ(Message, "Stream-Write-Fehler");
#endif
}

#ifdef _WIN32
// The archive is opened sharing reading and writing: other programs may read
// and write it meanwhile. A file another program holds open without sharing
// is neither created (emptied) nor opened, and keeps its bytes.
TEST_F(Stream, SharingWithOtherHandles) {
    Put("a.umod", "archive bytes");
    {
        TFileStream Reader(Program("a.umod"), ReadShared);
        // An outside handle asking for read and write access, and sharing both, must open while
        // Reader is open.
        const HANDLE Other =
            CreateFileA(Program("a.umod").c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(Other, INVALID_HANDLE_VALUE);
        CloseHandle(Other);
    }
    // Share mode 0 holds the file against every other open until CloseHandle.
    const HANDLE Held =
        CreateFileA(Program("a.umod").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(Held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(MessageOf<EFCreateError>([&] { TFileStream S(Program("a.umod"), fmCreate); }),
              "Datei " + Program("a.umod") + " kann nicht erstellt werden");
    EXPECT_THROW(TFileStream(Program("a.umod"), ReadShared), EFOpenError);
    CloseHandle(Held);
    // After the refused create and open, the file still has its bytes.
    EXPECT_EQ(Get("a.umod"), "archive bytes");
}

// A path into the device namespace, or one whose pieces name a device or
// would be rewritten by Win32, is never created.
TEST_F(Stream, CreateRefusesDevicesAndNamesWin32Rewrites) {
    // These are device-namespace paths, reserved device names (also with an extension or as a
    // folder), the "\\?\" prefix, and a trailing dot.
    const String Paths[] = {"\\\\.\\NUL",       "\\\\?\\" + Program("x.txt"), Program("nul"),
                            Program("Con.txt"), Program("LPT1\\x.txt"),       Program("x.txt.")};
    for (const String& Path : Paths)
        EXPECT_EQ(MessageOf<EFCreateError>([&] { TFileStream S(Path, fmCreate); }),
                  "Datei " + Path + " kann nicht erstellt werden");
    // None of these attempts left anything in Root, while a plain name still creates normally.
    EXPECT_TRUE(fs::is_empty(Root));
    EXPECT_NO_THROW(TFileStream(Program("x.txt"), fmCreate));
}
#endif
