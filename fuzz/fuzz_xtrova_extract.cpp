// Fuzz target for xtrova's extraction into a hostile folder: the input is the
// archive. It is written into a sentinel tree, and before the extract command
// runs into the tree's scratch folder, that folder gets, under the base names
// of the archive's first entries, things that already stand there: a plain
// file, a symbolic link to a file outside, a dangling link that points
// outside, a hard link to a file outside, a FIFO, a hard link to the archive,
// a symbolic link to a folder outside and a folder. The run aborts when
// anything outside the scratch folder, or the archive, changed, when a
// temporary file stayed behind, or when a reported success left a target that
// is not a plain file with the entry's bytes.
#define main xtrova_main
#include "../cli/xtrova.cpp"
#undef main

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Tree {
    fs::path root, scratch, archive, outsideFile;
};

void RemoveTree(const fs::path& root) {
    std::error_code ec;
    fs::remove_all(root, ec);
}

const Tree& TheTree() {
    static const Tree tree = [] {
        char tmpl[] = "/tmp/fuzz_xtrova_extract_XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        Tree t;
        t.root = tmpl;
        t.scratch = t.root / "scratch";
        t.archive = t.root / "archive.umod";
        t.outsideFile = t.root / "outside.txt";
        fs::create_directories(t.root / "outdir");
        fs::create_directories(t.scratch);
        std::ofstream(t.outsideFile) << "sentinel";
        std::ofstream(t.root / "outdir" / "inner.txt") << "inner";
        static fs::path toRemove = t.root;
        std::atexit([] { RemoveTree(toRemove); });
        return t;
    }();
    return tree;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every entry outside the scratch folder, links not followed: kind,
// permissions, and bytes or link text.
std::map<std::string, std::string> Outside(const Tree& t) {
    std::map<std::string, std::string> seen;
    for (auto it = fs::recursive_directory_iterator(t.root);
         it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        if (p == t.scratch) {
            it.disable_recursion_pending();
            continue;
        }
        struct stat st {};
        if (lstat(p.c_str(), &st) != 0) std::abort();
        std::string what = std::to_string(st.st_mode) + ":";
        if (S_ISREG(st.st_mode)) what += ReadAll(p);
        if (S_ISLNK(st.st_mode)) what += fs::read_symlink(p).string();
        seen[p.string()] = what;
    }
    return seen;
}

void EmptyScratch(const Tree& t) {
    for (const auto& e : fs::directory_iterator(t.scratch)) {
        std::error_code ec;
        fs::remove_all(e.path(), ec);
    }
}

constexpr unsigned kPlantKinds = 8;

// Plants one hostile thing of kind `k` at the scratch folder's `base`.
void Plant(const Tree& t, const char* base, unsigned k) {
    if (base[0] == '\0' || std::strcmp(base, ".") == 0 || std::strcmp(base, "..") == 0) return;
    const fs::path at = t.scratch / base;
    switch (k % kPlantKinds) {
        case 0:
            (void)symlink(t.outsideFile.c_str(), at.c_str());
            break;
        case 1:
            (void)link(t.outsideFile.c_str(), at.c_str());
            break;
        case 2:
            (void)mkfifo(at.c_str(), 0666);
            break;
        case 3:
            (void)link(t.archive.c_str(), at.c_str());
            break;
        case 4:
            (void)symlink("../outdir", at.c_str());
            break;
        case 5:
            std::ofstream(at) << "an older and longer text";
            break;
        case 6:
            (void)symlink("../made-through-link.txt", at.c_str());
            break;
        default:
            fs::create_directory(at);
            break;
    }
}

const char* BaseName(const char* name) {
    const char* slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

// A temporary name the extraction left in the scratch folder: one of its
// form that no entry stores.
bool TemporaryLeft(const Tree& t, const TUmodInfo& info, bool loaded) {
    for (const auto& e : fs::directory_iterator(t.scratch)) {
        const std::string name = e.path().filename().string();
        if (!name.starts_with(".xtrova-")) continue;
        bool stored = false;
        for (std::uint32_t i = 0; loaded && !stored && i < info.FileCount; ++i)
            stored = name == BaseName(FileName(info, info.Entries[i]));
        if (!stored) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Tree& t = TheTree();
    EmptyScratch(t);
    {
        std::ofstream out(t.archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }

    TUmodInfo info{};
    bool loaded = false;
    if (std::FILE* f = std::fopen(t.archive.c_str(), "rb")) {
        loaded = DirRead(f, info);
        std::fclose(f);
    }
    // Names to plant under: the base names of the first entries, when the
    // directory loads; the input's size turns which kind goes first.
    if (loaded) {
        for (std::uint32_t i = 0; i < info.FileCount && i < kPlantKinds; ++i) {
            Plant(t, BaseName(FileName(info, info.Entries[i])), i + static_cast<unsigned>(size));
        }
    }
    const auto before = Outside(t);

    const bool ok = ArchiveExtract(t.archive.c_str(), nullptr, 0, t.scratch.c_str());

    if (Outside(t) != before) __builtin_trap();
    if (TemporaryLeft(t, info, loaded)) __builtin_trap();
    if (ReadAll(t.archive) != std::string(reinterpret_cast<const char*>(data), size))
        __builtin_trap();
    if (ok) {
        if (!loaded) __builtin_trap();
        // Each base name holds the last entry stored under it, as a plain
        // file of one link.
        std::map<std::string, const TUmodEntry*> last;
        for (std::uint32_t i = 0; i < info.FileCount; ++i) {
            last[BaseName(FileName(info, info.Entries[i]))] = &info.Entries[i];
        }
        for (const auto& [base, e] : last) {
            const fs::path at = t.scratch / base;
            struct stat st {};
            if (lstat(at.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)
                __builtin_trap();
            if (static_cast<std::uint64_t>(st.st_size) != e->Length) __builtin_trap();
            if (e->Length == 0) continue;  // copies nothing, from any position
            const std::uint64_t from = static_cast<std::uint32_t>(e->Offset);
            if (from + e->Length > size) __builtin_trap();
            if (ReadAll(at) != std::string(reinterpret_cast<const char*>(data) + from, e->Length))
                __builtin_trap();
        }
    }
    return 0;
}
