// mkentries <archive> <count> [name-bytes]: an archive whose directory holds
// count entries and no data: each name is name-bytes characters long (0, the
// default, stores no name at all: the smallest entry the format has, 13
// bytes), every entry empty. It makes directories as large as an archive of
// a given size can announce, for measuring what loading them costs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "umodwriter.h"

namespace {

void Put32(umodtest::Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: mkentries <archive> <count> [name-bytes]\n");
        return 2;
    }
    const long count = std::strtol(argv[2], nullptr, 10);
    const long nameBytes = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 0;
    if (count < 0 || count > 0x7FFFFFFF || nameBytes < 0 || nameBytes > 255) {
        std::fprintf(stderr, "mkentries: count or name-bytes out of range\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::fprintf(stderr, "mkentries: cannot create '%s'\n", argv[1]);
        return 1;
    }
    umodtest::Bytes dir = umodtest::Index(static_cast<std::int32_t>(count));
    std::uint64_t size = 0;
    const umodtest::Bytes length =
        umodtest::Index(nameBytes == 0 ? 0 : static_cast<std::int32_t>(nameBytes + 1));
    for (long i = 0; i < count; ++i) {
        dir.insert(dir.end(), length.begin(), length.end());
        if (nameBytes != 0) {
            std::string name = std::to_string(i);
            name.resize(static_cast<std::size_t>(nameBytes), '_');
            dir.insert(dir.end(), name.begin(), name.end());
            dir.push_back(0);
        }
        Put32(dir, 0);  // Offset
        Put32(dir, 0);  // Length
        Put32(dir, 0);  // Flags
        if (dir.size() >= (1u << 20) || i + 1 == count) {
            size += dir.size();
            if (std::fwrite(dir.data(), 1, dir.size(), out) != dir.size()) return 1;
            dir.clear();
        }
    }
    size += dir.size() + umodtest::kTrailerSize;
    if (size >= 0x80000000u) {
        std::fprintf(stderr, "mkentries: the archive would reach 2 GiB\n");
        return 1;
    }
    Put32(dir, umodtest::kSignature);
    Put32(dir, 0);  // DirOffset: the directory starts the file
    Put32(dir, static_cast<std::uint32_t>(size));
    Put32(dir, 1);
    Put32(dir, 0);
    if (std::fwrite(dir.data(), 1, dir.size(), out) != dir.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "mkentries: cannot write '%s'\n", argv[1]);
        return 1;
    }
    return 0;
}
