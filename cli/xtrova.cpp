// xtrova: lists and extracts the files stored in an umod archive.
//
//   xtrova [<opts>] <cmd> <archive> {files}
//
// The archive ends in a 20-byte trailer that locates the directory; the
// directory is loaded whole into one array, then either listed or walked to
// copy every selected entry, flat, into the target directory. Every failing
// step writes its own line to standard error and each caller adds its own;
// main turns the outcome into the exit status.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

constexpr std::uint32_t kSignature = 0x9FE3C5A3u;
constexpr int kTrailerSize = 20;
constexpr std::uint32_t kNameMax = 256;  // name bytes, terminator included
constexpr int kMaxPatterns = 256;
constexpr std::size_t kCopyChunk = 65536;
#ifdef PATH_MAX
constexpr std::size_t kTargetPathMax = PATH_MAX;  // what open() accepts, NUL included
#else
constexpr std::size_t kTargetPathMax = 4096;
#endif

std::uint32_t Get32(const unsigned char* b) {
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

}  // namespace

// Releases the directory array, which comes from calloc.
struct FreeArray {
    void operator()(void* p) const { std::free(p); }
};

struct TUmodEntry {
    std::uint32_t NameLength;
    char FileName[kNameMax];
    std::int32_t Offset;
    std::uint32_t Length;
    std::int32_t Flags;
};

struct TUmodInfo {
    std::uint32_t Signature;
    std::int32_t DirOffset;
    std::int32_t FileSize;
    std::int32_t Version;
    std::int32_t Extra;
    std::uint32_t FileCount;
    std::unique_ptr<TUmodEntry[], FreeArray> Entries;
};

// One compact index: sign and six bits in the first byte, seven bits in each
// of the next three, five in the fifth; bit 6 of the first byte and bit 7 of
// the others announce a further byte.
bool IndexRead(std::FILE* f, std::int32_t& value) {
    value = 0;
    int c = std::getc(f);
    if (c == EOF) return false;
    const bool negative = (c & 0x80) != 0;
    std::uint32_t magnitude = static_cast<std::uint32_t>(c) & 0x3F;
    bool more = (c & 0x40) != 0;
    for (int shift = 6; more && shift <= 20; shift += 7) {
        c = std::getc(f);
        if (c == EOF) {
            value = static_cast<std::int32_t>(magnitude);
            return false;
        }
        magnitude |= (static_cast<std::uint32_t>(c) & 0x7F) << shift;
        more = (c & 0x80) != 0;
    }
    if (more) {
        c = std::getc(f);
        if (c == EOF) {
            value = static_cast<std::int32_t>(magnitude);
            return false;
        }
        magnitude |= (static_cast<std::uint32_t>(c) & 0x1F) << 27;
    }
    if (negative) magnitude = 0u - magnitude;
    value = static_cast<std::int32_t>(magnitude);
    return true;
}

bool DirRead(std::FILE* f, TUmodInfo& info) {
    unsigned char trailer[kTrailerSize];
    // A file shorter than the trailer cannot be positioned before it; that is
    // the same failure as a trailer read that comes up short.
    if (std::fseek(f, -kTrailerSize, SEEK_END) != 0 ||
        std::fread(trailer, 1, sizeof trailer, f) != sizeof trailer) {
        std::fprintf(stderr, "Failed to read header (%d)\n", kTrailerSize);
        return false;
    }
    info.Signature = Get32(trailer);
    info.DirOffset = static_cast<std::int32_t>(Get32(trailer + 4));
    info.FileSize = static_cast<std::int32_t>(Get32(trailer + 8));
    info.Version = static_cast<std::int32_t>(Get32(trailer + 12));
    info.Extra = static_cast<std::int32_t>(Get32(trailer + 16));

    if (info.Signature != kSignature) {
        std::fprintf(stderr, "Wrong magic number 0x%08x - not an umod file\n", info.Signature);
        return false;
    }
    if (std::ftell(f) != static_cast<long>(info.FileSize)) {
        std::fprintf(stderr, "Header/file size mismatch\n");
        return false;
    }

    // Reading on from the trailer's end after a failed positioning would take
    // the directory from the wrong place.
    if (std::fseek(f, info.DirOffset, SEEK_SET) != 0) {
        std::fprintf(stderr, "Failed to position at directory offset %d\n", info.DirOffset);
        return false;
    }
    std::int32_t count;
    if (!IndexRead(f, count)) return false;
    info.FileCount = static_cast<std::uint32_t>(count);
    info.Entries.reset(static_cast<TUmodEntry*>(std::calloc(info.FileCount, sizeof(TUmodEntry))));
    if (!info.Entries && info.FileCount != 0) return false;

    for (std::uint32_t i = 0; i < info.FileCount; ++i) {
        TUmodEntry& e = info.Entries[i];
        const int index = static_cast<int>(i);
        std::int32_t length;
        if (!IndexRead(f, length)) return false;
        e.NameLength = static_cast<std::uint32_t>(length);
        if (e.NameLength > kNameMax) {
            std::fprintf(stderr, "File name %d too long\n", index);
            return false;
        }
        if (e.NameLength != 0) {
            if (std::fread(e.FileName, 1, e.NameLength, f) != e.NameLength) {
                std::fprintf(stderr, "Failed to read file name %d\n", index);
                return false;
            }
            e.FileName[e.NameLength - 1] = '\0';
        }
        for (char* p = e.FileName; *p; ++p)
            if (*p == '\\') *p = '/';

        // Offset, Length and Flags in one read; where it stops short tells
        // which of the three came up short.
        unsigned char fields[12];
        const std::size_t got = std::fread(fields, 1, sizeof fields, f);
        if (got < sizeof fields) {
            const char* what = got < 4 ? "byte offset" : got < 8 ? "byte length" : "flags";
            std::fprintf(stderr, "Failed to read %s %d\n", what, index);
            return false;
        }
        e.Offset = static_cast<std::int32_t>(Get32(fields));
        e.Length = Get32(fields + 4);
        e.Flags = static_cast<std::int32_t>(Get32(fields + 8));
    }
    return true;
}

// "?" is any one character and "*" any run, "/" included; other characters
// compare after toupper, so only ASCII letters fold. The whole name must match.
//
// Only the latest "*" is ever revisited: when the pattern after it fails, the
// run it covers grows by one character. Earlier stars need no second try,
// since whatever they would cover more the latest star can cover too; this
// keeps patterns with many stars linear per star instead of exponential.
bool MatchName(const char* name, const char* pattern) {
    const char* afterStar = nullptr;  // pattern just past the latest "*"
    const char* starName = nullptr;   // where that star's run ends for now
    while (*name) {
        if (*pattern == '*') {
            afterStar = ++pattern;
            starName = name;
        } else if (*pattern != '\0' &&
                   (*pattern == '?' || std::toupper(static_cast<unsigned char>(*pattern)) ==
                                           std::toupper(static_cast<unsigned char>(*name)))) {
            ++pattern;
            ++name;
        } else if (afterStar) {
            pattern = afterStar;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return !*pattern;
}

namespace {

// Opens the archive and loads its directory; on failure writes the messages,
// closes the archive and answers null.
std::FILE* ArchiveOpen(const char* archivePath, TUmodInfo& info) {
    std::FILE* f = std::fopen(archivePath, "rb");
    if (!f) {
        std::fprintf(stderr, "Failed to open archive '%s', errno=%d\n", archivePath, errno);
        return nullptr;
    }
    if (!DirRead(f, info)) {
        std::fprintf(stderr, "Failed to read directory of '%s'\n", archivePath);
        std::fclose(f);
        return nullptr;
    }
    return f;
}

}  // namespace

bool ArchiveList(const char* archivePath) {
    TUmodInfo info{};
    std::FILE* f = ArchiveOpen(archivePath, info);
    if (!f) return false;
    std::fclose(f);

    for (std::uint32_t i = 0; i < info.FileCount; ++i)
        std::printf("%10u %s\n", info.Entries[i].Length, info.Entries[i].FileName);
    // A listing that did not reach its reader is a failed listing.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "Failed to write the listing to standard output\n");
        return false;
    }
    return true;
}

bool ArchiveExtract(const char* archivePath, const char* const* patterns, int patternCount, const char* targetDir) {
    static unsigned char buffer[kCopyChunk];
    static char target[kTargetPathMax];

    TUmodInfo info{};
    std::FILE* f = ArchiveOpen(archivePath, info);
    if (!f) return false;

    const char* archiveSlash = std::strrchr(archivePath, '/');
    const char* archiveName = archiveSlash ? archiveSlash + 1 : archivePath;

    // Where the archive stream stands, when known: entries stored back to back
    // need no positioning between them.
    bool positionKnown = false;
    long position = 0;
    bool ok = true;
    for (std::uint32_t i = 0; ok && i < info.FileCount; ++i) {
        const TUmodEntry& e = info.Entries[i];
        if (patternCount > 0) {
            int p = 0;
            while (p < patternCount && !MatchName(e.FileName, patterns[p])) ++p;
            if (p == patternCount) continue;
        }
        std::printf("Extracting %s\n", e.FileName);

        // A negative Offset is no position; copying from wherever the stream
        // happens to stand would extract wrong data.
        if (!positionKnown || position != e.Offset) {
            if (std::fseek(f, e.Offset, SEEK_SET) != 0) {
                std::fprintf(stderr, "Failed to position at byte offset %d for file '%s'\n", e.Offset, e.FileName);
                ok = false;
                break;
            }
            positionKnown = true;
            position = e.Offset;
        }

        const char* slash = std::strrchr(e.FileName, '/');
        const char* base = slash ? slash + 1 : e.FileName;
        const int n = std::snprintf(target, sizeof target, "%s/%s", targetDir, base);
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof target) {
            std::fprintf(stderr, "Target path for file '%s' is too long\n", e.FileName);
            errno = ENAMETOOLONG;
            ok = false;
            break;
        }

        // Opening the archive itself for writing would empty it: an entry named
        // like the archive, extracted beside it, must not destroy what is read.
        // Only a target of the archive's own name is asked about, which keeps
        // the file system out of the common case.
        bool isArchive = false;
        if (std::strcmp(base, archiveName) == 0) {
            const int errBefore = errno;
            std::error_code sameFile;
            isArchive = std::filesystem::equivalent(target, archivePath, sameFile);
            errno = errBefore;  // a missing target is no failure to report
        }
        if (isArchive) {
            std::fprintf(stderr, "Target file '%s' is the archive itself\n", target);
            errno = 0;
            ok = false;
            break;
        }

        std::FILE* out = std::fopen(target, "wb");
        if (!out) {
            std::fprintf(stderr, "Failed to open target file '%s'\n", target);
            ok = false;
            break;
        }
        // Every write below is a whole chunk; stdio's own buffer would only add
        // a copy, and would hold back a write failure until the close.
        std::setvbuf(out, nullptr, _IONBF, 0);

        std::uint32_t remaining = e.Length;
        while (remaining > 0) {
            const std::uint32_t chunk = remaining < kCopyChunk ? remaining : static_cast<std::uint32_t>(kCopyChunk);
            if (std::fread(buffer, 1, chunk, f) != chunk) {
                std::fprintf(stderr, "Failed to read %u bytes from '%s' for file '%s'\n", chunk, archivePath,
                             e.FileName);
                ok = false;
                break;
            }
            position += chunk;
            if (std::fwrite(buffer, 1, chunk, out) != chunk) {
                std::fprintf(stderr, "Failed to write %u bytes to target file '%s'\n", chunk, target);
                ok = false;
                break;
            }
            remaining -= chunk;
        }
        if (!ok) {
            // The failure above is the one to report; keep its errno.
            const int err = errno;
            std::fclose(out);
            errno = err;
            break;
        }
        if (std::fclose(out) != 0) {
            std::fprintf(stderr, "Failed to close target file '%s'\n", target);
            ok = false;
            break;
        }
    }
    const int err = errno;
    std::fclose(f);
    errno = err;
    return ok;
}

void Help() {
    std::fputs(
        "Umod command line extraction v1.1\n"
        "Lists and extracts the files stored in Unreal Module (.umod) archives.\n"
        "Syntax: xtrova [<opts>] <cmd> <archive> {files}\n"
        "{files} may contain wildchard characters ? and *\n"
        "Commands <cmd>:\n"
        "   e  extract file to current directory, not considering the stored path\n"
        "      omitting {files}: extract all\n"
        "   l  list contents ({files} is ignored)\n"
        "Options <opt>:\n"
        "   -w <dir>  set target directory [current directory]\n"
        "   --        stop scanning for options\n",
        stdout);
}

namespace {

// The exit status of a failed command: errno as it stands after the last
// message, or 1 when that is 0.
int FailureStatus() {
    const int err = errno;
    return err != 0 ? err : 1;
}

}  // namespace

int main(int argc, char** argv) {
    char command = 0;
    const char* archivePath = nullptr;
    const char* targetDir = ".";
    const char* patterns[kMaxPatterns];
    int patternCount = 0;
    bool scanOptions = true;

    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (scanOptions && arg[0] == '-') {
            bool takesDir = false;
            for (const char* p = arg + 1; *p; ++p) {
                switch (*p) {
                case '?':
                    Help();
                    std::exit(0);
                case '-':
                    scanOptions = false;
                    break;
                case 'w':
                    if (i + 1 >= argc) {
                        std::fprintf(stderr, "Missing <dir>\n");
                        return 1;
                    }
                    takesDir = true;
                    break;
                default:
                    std::fprintf(stderr, "Unknown option '%c'\n", *p);
                    return 1;
                }
            }
            if (takesDir) targetDir = argv[++i];
            continue;
        }
        if (command == 0) {
            command = arg[0];
        } else if (!archivePath) {
            archivePath = arg;
        } else {
            if (patternCount == kMaxPatterns) {
                std::fprintf(stderr, "Too many files specified\n");
                return 1;
            }
            patterns[patternCount++] = arg;
        }
    }

    if (command == 0) {
        std::fprintf(stderr, "Missing <cmd>\n");
        return 1;
    }
    if (!archivePath) {
        std::fprintf(stderr, "Missing <archive>\n");
        return 1;
    }
    switch (command) {
    case 'e':
        if (ArchiveExtract(archivePath, patterns, patternCount, targetDir)) return 0;
        std::fprintf(stderr, "Failed to extract archive '%s'\n", archivePath);
        return FailureStatus();
    case 'l':
        if (ArchiveList(archivePath)) return 0;
        std::fprintf(stderr, "Failed to list archive '%s'\n", archivePath);
        return FailureStatus();
    default:
        std::fprintf(stderr, "Unknown command '%c'\n", command);
        return 1;
    }
}
