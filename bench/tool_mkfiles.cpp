// mkfiles <folder> <count> <subfolders> <min-size> <max-size> [seed]: makes
// count files of pseudo-random sizes (uniform in min..max) and contents,
// spread round-robin over subfolders d00, d01, ...; base names are unique
// (f0000000.bin, ...), so a flat extraction keeps every file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 6 || argc > 7) {
        std::fprintf(stderr,
                     "usage: mkfiles <folder> <count> <subfolders> <min-size> <max-size> [seed]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const unsigned long count = std::strtoul(argv[2], nullptr, 10);
    const unsigned long folders = std::strtoul(argv[3], nullptr, 10);
    const std::uint64_t minSize = std::strtoull(argv[4], nullptr, 10);
    const std::uint64_t maxSize = std::strtoull(argv[5], nullptr, 10);
    std::uint64_t state = argc == 7 ? std::strtoull(argv[6], nullptr, 10) : 1;
    // Zero subfolders would leave i % folders below with nothing to divide by, and a maximum under
    // the minimum would wrap the size range; either exits with status 2 and no message.
    if (folders == 0 || maxSize < minSize) return 2;

    // Each draw shifts and multiplies state; a seed of 0 keeps state at 0, so every draw is 0.
    auto next = [&state] {  // xorshift64*
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1DULL;
    };
    std::vector<unsigned char> block(1 << 20);
    // One 1 MiB block, filled once from the top byte of each draw, supplies every file's contents.
    for (auto& b : block) b = static_cast<unsigned char>(next() >> 56);

    for (unsigned long f = 0; f < folders; ++f) {
        char sub[32];
        std::snprintf(sub, sizeof sub, "d%02lu", f);
        fs::create_directories(folder / sub);
    }
    for (unsigned long i = 0; i < count; ++i) {
        char name[64];
        // File i goes to folder i % folders: with 3 subfolders, file 4 becomes d01/f0000004.bin.
        std::snprintf(name, sizeof name, "d%02lu/f%07lu.bin", i % folders, i);
        const std::string path = (folder / name).string();
        // With min 10 and max 12, next() % 3 adds 0 to 2, giving 10 to 12 bytes.
        std::uint64_t size = minSize + next() % (maxSize - minSize + 1);
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!out) {
            std::perror(path.c_str());
            return 1;
        }
        // Each file copies from a random start under 4096 and repeats that slice when longer than
        // block.size() - start: 2 MiB from start 100 takes writes of 1048476, 1048476 and 200
        // bytes.
        const std::size_t start = static_cast<std::size_t>(next() % 4096);
        while (size > 0) {
            const std::size_t n =
                size < block.size() - start ? static_cast<std::size_t>(size) : block.size() - start;
            if (std::fwrite(block.data() + start, 1, n, out) != n) {
                std::perror(path.c_str());
                return 1;
            }
            size -= n;
        }
        if (std::fclose(out) != 0) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
