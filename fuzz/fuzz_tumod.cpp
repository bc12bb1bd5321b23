// Loads the input as an archive with TUMOD and extracts every entry below a
// scratch folder, then one entry by itself. The scratch folder lies two levels
// deep inside a sentinel folder that also holds the archive and a few files.
// Before extracting, a symbolic link, a hard link, a named pipe and a plain
// file are put in the scratch folder at the targets of entries the input
// picks, the links pointing at a sentinel file or at the archive itself, and
// a link to a folder outside takes the place of the first stored folder of
// one of them. After each input the sentinel's tree outside the scratch
// folder, the archive included, must be exactly as before, contents too, so
// any write that escapes the scratch folder or lands on the archive stops the
// run; a pipe that makes the extraction wait shows as a timeout. No
// temporary file may be left in the scratch folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "ut_umods.h"

namespace fs = std::filesystem;

namespace {

struct Node {
    fs::file_type Type;
    std::string Contents;  // of a regular file; the text of a link
    fs::file_time_type Time;
    bool operator==(const Node&) const = default;
};
using Tree = std::map<std::string, Node>;

void WriteFile(const fs::path& Path, const std::uint8_t* Data, std::size_t Size) {
    FILE* F = std::fopen(Path.c_str(), "wb");
    if (!F || (Size && std::fwrite(Data, 1, Size, F) != Size) || std::fclose(F) != 0) std::abort();
}

struct Sandbox {
    fs::path Sentinel, Archive, Outside, Linked, Scratch;

    Sandbox() {
        // On tmpfs where there is one: a disk file system makes every
        // truncation and removal wait for its journal.
        std::string Templ = (fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") +
                            std::string("/fuzz_tumod.XXXXXX");
        if (!mkdtemp(Templ.data())) std::abort();
        Sentinel = Templ;
        Archive = Sentinel / "input.umod";
        Outside = Sentinel / "outside.txt";
        Linked = Sentinel / "a" / "linked.txt";
        Scratch = Sentinel / "a" / "b" / "scratch";
        fs::create_directories(Scratch);
        WriteFile(Archive, nullptr, 0);
        WriteFile(Outside, reinterpret_cast<const std::uint8_t*>("outside"), 7);
        WriteFile(Linked, reinterpret_cast<const std::uint8_t*>("linked"), 6);
    }
    ~Sandbox() {
        std::error_code Ec;
        fs::remove_all(Sentinel, Ec);
    }

    // Everything below the sentinel except the scratch folder's contents.
    Tree Snapshot() const {
        Tree T;
        for (auto It = fs::recursive_directory_iterator(Sentinel);
             It != fs::recursive_directory_iterator(); ++It) {
            const fs::path& P = It->path();
            const auto St = It->symlink_status();
            Node N{St.type(), {}, fs::last_write_time(P)};
            if (St.type() == fs::file_type::regular) {
                std::ifstream In(P, std::ios::binary);
                N.Contents.assign(std::istreambuf_iterator<char>(In), {});
            }
            if (St.type() == fs::file_type::symlink) N.Contents = fs::read_symlink(P).string();
            if (P == Scratch) {
                N.Time = {};
                It.disable_recursion_pending();
            }
            T.emplace(P.string(), N);
        }
        return T;
    }

    // Puts a symbolic link, a hard link, a pipe and a plain file at the
    // targets of up to four entries, chosen by the input's last byte, and a
    // folder link at the first entry's first folder when the byte's bit 32
    // asks for it. Names that would lie outside the scratch folder are passed
    // over (the reader refuses them).
    void Plant(TUMOD& Reader, const std::uint8_t* Data, std::size_t Size) const {
        const std::int32_t Count = Reader.GetCount();
        const unsigned Pick = Size ? Data[Size - 1] : 0;
        for (std::int32_t K = 0; K < 4 && K < Count; ++K) {
            const String Name = Reader.GetFileName(static_cast<std::int32_t>(
                (Pick + static_cast<unsigned>(K)) % static_cast<unsigned>(Count)));
            const std::string Rel = ToSystemPath(Name);
            if (Rel.empty() || Rel.find('\0') != std::string::npos) continue;
            const fs::path At = fs::path(Scratch.string() + "/" + Rel).lexically_normal();
            const auto [End, Rest] =
                std::mismatch(Scratch.begin(), Scratch.end(), At.begin(), At.end());
            if (End != Scratch.end() || Rest == At.end()) continue;
            std::error_code Ec;
            const fs::path First = Scratch / *Rest;
            if (K == 0 && (Pick & 32) && First != At) {
                fs::create_directory_symlink(Linked.parent_path(), First, Ec);
                continue;
            }
            fs::create_directories(At.parent_path(), Ec);
            if (K == 0) fs::create_symlink((Pick & 8) ? Archive : Outside, At, Ec);
            if (K == 1) fs::create_hard_link((Pick & 16) ? Archive : Linked, At, Ec);
            if (K == 2) mkfifo(At.c_str(), 0666);
            if (K == 3) {
                const int Fd = open(At.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
                if (Fd >= 0 && (write(Fd, "old", 3) != 3 || close(Fd) != 0)) std::abort();
            }
        }
    }
};

Sandbox& Box() {
    static Sandbox S;
    return S;
}

// A file below Dir named as the reader names its temporaries (".extract-"
// and 16 hex digits) that no entry's name accounts for; "" when none.
std::string TemporaryLeft(const fs::path& Dir, TUMOD& Reader) {
    for (const auto& E : fs::recursive_directory_iterator(Dir)) {
        const std::string Name = E.path().filename().string();
        if (Name.size() != 25 || Name.rfind(".extract-", 0) != 0 ||
            Name.find_first_not_of("0123456789abcdef", 9) != std::string::npos)
            continue;
        bool Stored = false;
        for (std::int32_t I = 0; I < Reader.GetCount() && !Stored; ++I)
            Stored = ToSystemPath(Reader.GetFileName(I)).find(Name) != std::string::npos;
        if (!Stored) return E.path().string();
    }
    return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Sandbox& S = Box();
    WriteFile(S.Archive, Data, Size);

    const String Folder = FromSystemPath(S.Scratch.string());
    TUMOD Reader;
    try {
        Reader.LoadFromFile(FromSystemPath(S.Archive.string()));
    } catch (const Exception&) {}
    S.Plant(Reader, Data, Size);
    const Tree Before = S.Snapshot();

    try {
        Reader.ExtractAll(Folder);
    } catch (const Exception&) {}
    if (Reader.GetCount() > 0) {
        try {
            Reader.ExtractFile(Reader.GetCount() - 1, Folder + "\\one\\");
        } catch (const Exception&) {}
    }

    if (S.Snapshot() != Before) {
        std::fprintf(stderr, "fuzz_tumod: something was written outside %s\n", S.Scratch.c_str());
        std::abort();
    }
    if (const std::string Left = TemporaryLeft(S.Scratch, Reader); !Left.empty()) {
        std::fprintf(stderr, "fuzz_tumod: temporary %s left\n", Left.c_str());
        std::abort();
    }
    for (const auto& E : fs::directory_iterator(S.Scratch)) fs::remove_all(E.path());
    return 0;
}
