// Loads the input as an archive with TUMOD and extracts every entry below a
// scratch folder, then one entry by itself. The scratch folder lies two levels
// deep inside a sentinel folder that also holds the archive; after each input
// the sentinel's tree outside the scratch folder must be exactly as before,
// so any write that escapes the scratch folder stops the run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <unistd.h>

#include "ut_umods.h"

namespace fs = std::filesystem;

namespace {

struct Node {
    fs::file_type Type;
    std::uintmax_t Size;
    fs::file_time_type Time;
    bool operator==(const Node&) const = default;
};
using Tree = std::map<std::string, Node>;

struct Sandbox {
    fs::path Sentinel, Archive, Scratch;
    Tree Before;

    Sandbox() {
        // On tmpfs where there is one: a disk file system makes every
        // truncation and removal wait for its journal.
        std::string Templ = (fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/fuzz_tumod.XXXXXX");
        if (!mkdtemp(Templ.data())) std::abort();
        Sentinel = Templ;
        Archive = Sentinel / "input.umod";
        Scratch = Sentinel / "a" / "b" / "scratch";
        fs::create_directories(Scratch);
        FILE* F = std::fopen(Archive.c_str(), "wb");
        if (!F) std::abort();
        std::fclose(F);
    }
    ~Sandbox() {
        std::error_code Ec;
        fs::remove_all(Sentinel, Ec);
    }

    // Everything below the sentinel except the scratch folder's contents.
    Tree Snapshot() const {
        Tree T;
        for (auto It = fs::recursive_directory_iterator(Sentinel); It != fs::recursive_directory_iterator(); ++It) {
            const fs::path& P = It->path();
            const auto St = It->symlink_status();
            Node N{St.type(), St.type() == fs::file_type::regular ? fs::file_size(P) : 0, fs::last_write_time(P)};
            if (P == Scratch) {
                N.Time = {};
                It.disable_recursion_pending();
            }
            T.emplace(P.string(), N);
        }
        return T;
    }
};

Sandbox& Box() {
    static Sandbox S;
    return S;
}

void WriteInput(const fs::path& Path, const std::uint8_t* Data, std::size_t Size) {
    FILE* F = std::fopen(Path.c_str(), "wb");
    if (!F || (Size && std::fwrite(Data, 1, Size, F) != Size) || std::fclose(F) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Sandbox& S = Box();
    WriteInput(S.Archive, Data, Size);
    const Tree Before = S.Snapshot();

    const String Folder = FromSystemPath(S.Scratch.string());
    TUMOD Reader;
    try {
        Reader.LoadFromFile(FromSystemPath(S.Archive.string()));
    } catch (const Exception&) {
    }
    try {
        Reader.ExtractAll(Folder);
    } catch (const Exception&) {
    }
    if (Reader.GetCount() > 0) {
        try {
            Reader.ExtractFile(Reader.GetCount() - 1, Folder + "\\one\\");
        } catch (const Exception&) {
        }
    }

    if (S.Snapshot() != Before) {
        std::fprintf(stderr, "fuzz_tumod: something was written outside %s\n", S.Scratch.c_str());
        std::abort();
    }
    for (const auto& E : fs::directory_iterator(S.Scratch)) fs::remove_all(E.path());
    return 0;
}
