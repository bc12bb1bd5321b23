// TUMOD's two heavy paths: loading a directory of 200,000 entries and
// extracting 20,000 small files below a folder.
//
//   bench_reader_tumod                      Google Benchmark run (archives in /dev/shm)
//   bench_reader_tumod --make DIR           writes DIR/dir200k.umod and DIR/files20k.umod
//   bench_reader_tumod --load ARCHIVE       one LoadFromFile, for timing as a process
//   bench_reader_tumod --extract ARCHIVE DIR  one load and ExtractAll(DIR)
//
// The process modes let bench/reader_vs_xtrova.sh time TUMOD and xtrova the
// same way, start-up included for both.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "umodwriter.h"
#include "ut_umods.h"

namespace fs = std::filesystem;

namespace {

constexpr int DirectoryEntries = 200000;
constexpr int ExtractFiles = 20000;
constexpr int ExtractFolders = 20;

// 200,000 entries of 0 to 16 bytes, in 100 folders.
umodtest::Archive DirectoryArchive() {
    umodtest::Archive A;
    A.entries.reserve(DirectoryEntries);
    char Name[64];
    for (int I = 0; I < DirectoryEntries; ++I) {
        std::snprintf(Name, sizeof Name, "Folder%02d\\file%06d.dat", I % 100, I);
        A.Add(Name, std::string(static_cast<std::size_t>(I % 17), 'd'));
    }
    return A;
}

// 20,000 files of 1 byte to 1 KiB in 20 folders, every base name unique.
umodtest::Archive ExtractArchive() {
    umodtest::Archive A;
    A.entries.reserve(ExtractFiles);
    char Name[64];
    for (int I = 0; I < ExtractFiles; ++I) {
        std::snprintf(Name, sizeof Name, "Folder%02d\\small%05d.bin", I % ExtractFolders, I);
        A.Add(Name, std::string(static_cast<std::size_t>(1 + (I * 37) % 1024),
                                static_cast<char>('a' + I % 26)));
    }
    return A;
}

void MakeArchives(const std::string& Dir) {
    umodtest::WriteFile(Dir + "/dir200k.umod", DirectoryArchive().Build());
    umodtest::WriteFile(Dir + "/files20k.umod", ExtractArchive().Build());
}

struct Workspace {
    std::string Dir;
    Workspace() {
        char Templ[] = "/dev/shm/bench_reader_tumod.XXXXXX";
        if (!mkdtemp(Templ)) std::abort();
        Dir = Templ;
        MakeArchives(Dir);
    }
    ~Workspace() { fs::remove_all(Dir); }
};

Workspace& Work() {
    static Workspace W;
    return W;
}

void BM_LoadDirectory200k(benchmark::State& State) {
    const String Path = FromSystemPath(Work().Dir + "/dir200k.umod");
    for (auto _ : State) {
        TUMOD U;
        U.LoadFromFile(Path);
        benchmark::DoNotOptimize(U.Files.data());
        if (U.GetCount() != DirectoryEntries) State.SkipWithError("wrong entry count");
    }
    State.SetItemsProcessed(State.iterations() * DirectoryEntries);
}
BENCHMARK(BM_LoadDirectory200k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExtractAll20k(benchmark::State& State) {
    const String Path = FromSystemPath(Work().Dir + "/files20k.umod");
    const std::string Out = Work().Dir + "/out";
    TUMOD U;
    U.LoadFromFile(Path);
    for (auto _ : State) {
        State.PauseTiming();
        fs::remove_all(Out);
        State.ResumeTiming();
        U.ExtractAll(FromSystemPath(Out));
    }
    State.SetItemsProcessed(State.iterations() * ExtractFiles);
    fs::remove_all(Out);
}
BENCHMARK(BM_ExtractAll20k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::strcmp(argv[1], "--make") == 0) {
            MakeArchives(argv[2]);
            return 0;
        }
        if (argc == 3 && std::strcmp(argv[1], "--load") == 0) {
            TUMOD U;
            U.LoadFromFile(FromSystemPath(argv[2]));
            return U.GetCount() > 0 ? 0 : 1;
        }
        if (argc == 4 && std::strcmp(argv[1], "--extract") == 0) {
            TUMOD U;
            U.LoadFromFile(FromSystemPath(argv[2]));
            U.ExtractAll(FromSystemPath(argv[3]));
            return 0;
        }
    } catch (const Exception& E) {
        std::fprintf(stderr, "%s\n", E.Message().c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
