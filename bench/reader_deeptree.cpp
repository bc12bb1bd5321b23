// Folder creation on deep trees: 200 entries, each 2,000 folders deep, once
// every entry in a tree of its own and once all in one shared tree. Prints the
// seconds ExtractAll takes for each (one run; the archives and the folders are
// made below /dev/shm where it exists).
//
//   bench_reader_deeptree [ENTRIES [DEPTH]]
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "umodwriter.h"
#include "ut_umods.h"

namespace fs = std::filesystem;

namespace {

umodtest::Archive DeepArchive(int Entries, int Depth, bool Shared) {
    umodtest::Archive A;
    std::string Folders;
    for (int D = 1; D < Depth; ++D) Folders += "d\\";
    char Top[32];
    for (int I = 0; I < Entries; ++I) {
        std::snprintf(Top, sizeof Top, "%s%03d\\", Shared ? "t" : "e", Shared ? 0 : I);
        A.Add(Top + Folders + "f" + std::to_string(I), "x");
    }
    return A;
}

double Run(const fs::path& Work, const char* Name, int Entries, int Depth, bool Shared) {
    const fs::path Archive = Work / (std::string(Name) + ".umod");
    const fs::path Out = Work / Name;
    umodtest::WriteFile(Archive.string(), DeepArchive(Entries, Depth, Shared).Build());
    TUMOD U;
    U.LoadFromFile(FromSystemPath(Archive.string()));
    const auto Start = std::chrono::steady_clock::now();
    U.ExtractAll(FromSystemPath(Out.string()));
    const std::chrono::duration<double> Took = std::chrono::steady_clock::now() - Start;
    return Took.count();
}

}  // namespace

int main(int argc, char** argv) {
    const int Entries = argc > 1 ? std::atoi(argv[1]) : 200;
    const int Depth = argc > 2 ? std::atoi(argv[2]) : 2000;
    std::string Templ =
        (fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/deeptree.XXXXXX");
    if (!mkdtemp(Templ.data())) return 1;
    const fs::path Work = Templ;
    int Status = 0;
    try {
        std::printf("%d entries, %d folders deep\n", Entries, Depth);
        std::printf("a tree per entry: %.3f s\n", Run(Work, "apart", Entries, Depth, false));
        std::printf("one shared tree:  %.3f s\n", Run(Work, "shared", Entries, Depth, true));
    } catch (const Exception& E) {
        std::fprintf(stderr, "%s\n", E.Message().c_str());
        Status = 1;
    }
    fs::remove_all(Work);
    return Status;
}
