// Fuzz target for xtrova's directory loader and listing: the input is the
// archive. DirRead runs on a stream over the bytes; ArchiveList and a pattern
// extraction that selects nothing (so nothing is written) run on the same
// bytes through a file path, as the program opens them.
#define main xtrova_main
#include "../cli/xtrova.cpp"
#undef main

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

// The loader takes its entry count from the file and maps the array before
// reading further; only the part the file can fill is made present. The
// sanitizer's allocator must still return null on a huge request (the test
// code and libFuzzer allocate too) rather than abort, and refusing anything
// above 64 MiB keeps it from poisoning gigabytes.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=64";
}

namespace {

int ArchiveFd() {
    static int fd = memfd_create("fuzz_xtrova.umod", 0);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = ArchiveFd();
    if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
    if (size != 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;

    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);

    if (std::FILE* f = std::fopen(path, "rb")) {
        TUmodInfo info{};
        if (DirRead(f, info)) {
            // Every loaded name is NUL-terminated within its field, with "/"
            // for each separator.
            for (std::uint32_t i = 0; i < info.FileCount; ++i) {
                const TUmodEntry& e = info.Entries[i];
                if (std::memchr(e.FileName, 0, sizeof e.FileName) == nullptr) __builtin_trap();
                if (std::strchr(e.FileName, '\\') != nullptr) __builtin_trap();
            }
        }
        std::fclose(f);
    }
    ArchiveList(path);
    static const char* const kNoMatch[] = {"*?\x01*"};
    ArchiveExtract(path, kNoMatch, 1, "/nonexistent");
    return 0;
}
