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

// The loader maps no more than what the rest of the file can hold. The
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
            // Every loaded name is shorter than its stored length, ends
            // inside the bytes the file held, and has "/" for each separator.
            for (std::uint32_t i = 0; i < info.FileCount; ++i) {
                const TUmodEntry& e = info.Entries[i];
                const char* name = FileName(info, e);
                if (e.NameAt >= size + 1) __builtin_trap();
                const std::size_t n = std::strlen(name);
                if (n >= kNameMax || (n != 0 && n >= e.NameLength)) __builtin_trap();
                if (std::strchr(name, '\\') != nullptr) __builtin_trap();
            }
        }
        std::fclose(f);
    }
    ArchiveList(path);
    static const char* const kNoMatch[] = {"*?\x01*"};
    ArchiveExtract(path, kNoMatch, 1, "/nonexistent");
    return 0;
}
