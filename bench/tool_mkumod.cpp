// mkumod <folder> <archive>: packs every regular file below folder into an
// umod archive, stored names relative to folder with "\" between folder
// names, files in sorted path order. The data is streamed, so payloads of
// any size up to the format's 2 GiB fit in little memory.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "umodwriter.h"

namespace fs = std::filesystem;

namespace {

// Appends v least significant byte first, the order the reader's GetLE32 takes apart.
void Put32(umodtest::Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

bool Fail(const char* what, const std::string& path) {
    std::fprintf(stderr, "mkumod: %s '%s'\n", what, path.c_str());
    return false;
}

// One file's data start and length, kept until the directory is written after all data.
struct Stored {
    std::string name;
    std::uint32_t offset, length;
};

bool Pack(const fs::path& folder, const std::string& archive) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files.push_back(e.path());
    // Sorted paths fix the entry order, so the same folder packs in the same order.
    std::sort(files.begin(), files.end());

    std::FILE* out = std::fopen(archive.c_str(), "wb");
    if (!out) return Fail("cannot create", archive);
    // Static, so the 1 MiB copy buffer is not on the stack; each file passes through it in pieces.
    static char buffer[1 << 20];
    std::vector<Stored> stored;
    std::uint64_t pos = 0;
    for (const fs::path& p : files) {
        std::string name = fs::relative(p, folder).string();
        // A file at d00/f0000000.bin below folder is stored as d00\f0000000.bin.
        std::replace(name.begin(), name.end(), '/', '\\');
        std::FILE* in = std::fopen(p.c_str(), "rb");
        if (!in) return Fail("cannot read", p.string());
        std::uint64_t length = 0;
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0; length += n)
            if (std::fwrite(buffer, 1, n, out) != n) return Fail("cannot write", archive);
        std::fclose(in);
        stored.push_back(
            {name, static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(length)});
        // Data starts the archive at byte 0, so pos is the next file's offset and, after the loop,
        // where the directory begins.
        pos += length;
    }

    umodtest::Bytes dir = umodtest::Index(static_cast<std::int32_t>(stored.size()));
    for (const Stored& s : stored) {
        // The stored length counts the terminating byte: a 15-character name gets length 16, and
        // the reader drops that last byte.
        const umodtest::Bytes len = umodtest::Index(static_cast<std::int32_t>(s.name.size() + 1));
        dir.insert(dir.end(), len.begin(), len.end());
        dir.insert(dir.end(), s.name.begin(), s.name.end());
        dir.push_back(0);
        Put32(dir, s.offset);
        Put32(dir, s.length);
        Put32(dir, 0);
    }
    // The reader takes FileSize as a signed 32-bit value and compares it with the file's size, so
    // the archive must stay under 2 GiB; 100 data bytes and a 50-byte directory give 170.
    const std::uint64_t size = pos + dir.size() + umodtest::kTrailerSize;
    if (size >= 0x80000000u) return Fail("payload reaches 2 GiB:", folder.string());
    Put32(dir, umodtest::kSignature);
    Put32(dir, static_cast<std::uint32_t>(pos));
    Put32(dir, static_cast<std::uint32_t>(size));
    // Version 1 is the only one the reader accepts.
    Put32(dir, 1);
    Put32(dir, 0);
    if (std::fwrite(dir.data(), 1, dir.size(), out) != dir.size() || std::fclose(out) != 0)
        return Fail("cannot write", archive);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkumod <folder> <archive>\n");
        return 2;
    }
    return Pack(argv[1], argv[2]) ? 0 : 1;
}
