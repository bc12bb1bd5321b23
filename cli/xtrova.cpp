// xtrova: lists and extracts the files stored in an umod archive.
//
//   xtrova [<opts>] <cmd> <archive> {files}
//
// The archive ends in a 20-byte trailer that locates the directory; the
// directory is loaded whole into one array, then either listed or walked to
// copy every selected entry, flat, into the target directory. Every failing
// step writes its own line to standard error and each caller adds its own;
// main turns the outcome into the exit status.
//
// Extraction trusts neither the archive nor the target directory: a target
// name is opened without following a link and without blocking, and what the
// open descriptor turns out to be decides whether it is written, replaced by
// a new file, or refused (the archive itself).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr std::uint32_t kSignature = 0x9FE3C5A3u;
constexpr int kTrailerSize = 20;
// Where each little-endian word of the trailer sits.
constexpr int kTrailerSignatureAt = 0;
constexpr int kTrailerDirOffsetAt = 4;
constexpr int kTrailerFileSizeAt = 8;
constexpr int kTrailerVersionAt = 12;
constexpr int kTrailerExtraAt = 16;
constexpr std::uint32_t kNameMax = 256;  // name bytes, terminator included
// The fewest bytes an entry takes in the file: a one-byte name length, then
// offset, length and flags.
constexpr long kEntryMinBytes = 1 + 12;
constexpr int kMaxPatterns = 256;
constexpr std::size_t kCopyChunk = 65536;
#ifdef PATH_MAX
constexpr std::size_t kTargetPathMax = PATH_MAX;  // what open() accepts, NUL included
#else
constexpr std::size_t kTargetPathMax = 4096;
#endif
// A name with every byte escaped as a backslash and three octal digits.
constexpr std::size_t kShownMax = 4 * kNameMax;

std::uint32_t Get32(const unsigned char* b) {
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

struct TUmodEntry {
    std::uint32_t NameLength;
    char FileName[kNameMax];
    std::int32_t Offset;
    std::uint32_t Length;
    std::int32_t Flags;
};

// Releases the directory array, an anonymous mapping of `bytes`.
struct UnmapArray {
    std::size_t bytes = 0;
    void operator()(TUmodEntry* p) const { munmap(p, bytes); }
};

struct TUmodInfo {
    std::uint32_t Signature;
    std::int32_t DirOffset;
    std::int32_t FileSize;
    std::int32_t Version;
    std::int32_t Extra;
    std::uint32_t FileCount;
    std::unique_ptr<TUmodEntry[], UnmapArray> Entries;
};

// The zero-filled array for `count` entries, or null when the system has no
// room for it. It is mapped rather than taken from the heap so that the pages
// the directory can fill - at most `fillable` entries, by what is left of the
// file - are made present in one call instead of one fault per page; the rest
// of a count the file cannot back costs nothing until it is touched.
std::unique_ptr<TUmodEntry[], UnmapArray> AllocateEntries(std::uint32_t count,
                                                          std::uint64_t fillable) {
    std::unique_ptr<TUmodEntry[], UnmapArray> entries;
    if (count == 0) return entries;
    static_assert(SIZE_MAX / sizeof(TUmodEntry) >= UINT32_MAX, "every count's size fits in size_t");
    const std::size_t bytes = count * sizeof(TUmodEntry);
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return entries;
    entries =
        std::unique_ptr<TUmodEntry[], UnmapArray>(static_cast<TUmodEntry*>(p), UnmapArray{bytes});

    const int err = errno;  // both hints may be refused; neither is a failure
    const std::size_t used =
        (fillable < count ? static_cast<std::size_t>(fillable) : count) * sizeof(TUmodEntry);
#ifdef MADV_HUGEPAGE
    madvise(p, bytes, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t populate = (used + page - 1) / page * page;
    if (populate != 0) madvise(p, populate < bytes ? populate : bytes, MADV_POPULATE_WRITE);
#else
    (void)used;
#endif
    errno = err;
    return entries;
}

// One compact index: sign and six bits in the first byte, seven bits in each
// of the next three, five in the fifth; bit 6 of the first byte and bit 7 of
// the others announce a further byte. The program has one thread, so the
// stream needs no lock per byte.
bool IndexRead(std::FILE* f, std::int32_t& value) {
    value = 0;
    int c = getc_unlocked(f);
    if (c == EOF) return false;
    const bool negative = (c & 0x80) != 0;
    std::uint32_t magnitude = static_cast<std::uint32_t>(c) & 0x3F;
    bool more = (c & 0x40) != 0;
    for (int shift = 6; more && shift <= 20; shift += 7) {
        c = getc_unlocked(f);
        if (c == EOF) {
            value = static_cast<std::int32_t>(magnitude);
            return false;
        }
        magnitude |= (static_cast<std::uint32_t>(c) & 0x7F) << shift;
        more = (c & 0x80) != 0;
    }
    if (more) {
        c = getc_unlocked(f);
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
    info.Signature = Get32(trailer + kTrailerSignatureAt);
    info.DirOffset = static_cast<std::int32_t>(Get32(trailer + kTrailerDirOffsetAt));
    info.FileSize = static_cast<std::int32_t>(Get32(trailer + kTrailerFileSizeAt));
    info.Version = static_cast<std::int32_t>(Get32(trailer + kTrailerVersionAt));
    info.Extra = static_cast<std::int32_t>(Get32(trailer + kTrailerExtraAt));

    if (info.Signature != kSignature) {
        std::fprintf(stderr, "Wrong magic number 0x%08x - not an umod file\n", info.Signature);
        return false;
    }
    const long fileSize = std::ftell(f);
    if (fileSize != static_cast<long>(info.FileSize)) {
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
    const long left = fileSize - std::ftell(f);
    info.Entries = AllocateEntries(
        info.FileCount, left > 0 ? static_cast<std::uint64_t>(left / kEntryMinBytes) : 0);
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

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A stored name as it may reach a terminal: each control byte becomes a
// backslash and three octal digits, so that no name can move the cursor or
// fake a line of its own; every other byte stays. A loaded name holds no
// backslash, which keeps the escaped form unambiguous. Answers the name
// itself when there is nothing to escape, else `out`.
const char* Shown(const char* name, char (&out)[kShownMax]) {
    const char* p = name;
    while (*p && !IsControl(static_cast<unsigned char>(*p))) ++p;
    if (!*p) return name;
    char* o = out;
    char* const end = out + sizeof out - 5;  // room for one escape and the NUL
    for (p = name; *p && o < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (IsControl(c)) {
            *o++ = '\\';
            *o++ = static_cast<char>('0' + (c >> 6));
            *o++ = static_cast<char>('0' + ((c >> 3) & 7));
            *o++ = static_cast<char>('0' + (c & 7));
        } else {
            *o++ = static_cast<char>(c);
        }
    }
    *o = '\0';
    return out;
}

// Opens the archive and loads its directory; on failure writes the messages,
// closes the archive and answers null.
std::FILE* ArchiveOpen(const char* archivePath, TUmodInfo& info) {
    std::FILE* f = std::fopen(archivePath, "rb");
    if (!f) {
        std::fprintf(stderr, "Failed to open archive '%s', errno=%d\n", archivePath, errno);
        return nullptr;
    }
    // The directory is read a few bytes at a time; a larger buffer takes it
    // in fewer calls.
    static char streamBuffer[kCopyChunk];
    std::setvbuf(f, streamBuffer, _IOFBF, sizeof streamBuffer);
    if (!DirRead(f, info)) {
        std::fprintf(stderr, "Failed to read directory of '%s'\n", archivePath);
        std::fclose(f);
        return nullptr;
    }
    return f;
}

// Writes "%10u " and the name for each entry, in one buffer handed to stdio
// in large pieces.
bool ListEntries(const TUmodInfo& info) {
    static char line[16 + kShownMax];
    static char shown[kShownMax];
    for (std::uint32_t i = 0; i < info.FileCount; ++i) {
        const TUmodEntry& e = info.Entries[i];
        char* o = line + 10;
        std::uint32_t v = e.Length;
        do {
            *--o = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        while (o > line) *--o = ' ';
        o = line + 10;
        *o++ = ' ';
        const char* name = Shown(e.FileName, shown);
        const std::size_t n = std::strlen(name);
        std::memcpy(o, name, n);
        o += n;
        *o++ = '\n';
        std::fwrite(line, 1, static_cast<std::size_t>(o - line), stdout);
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

bool ArchiveList(const char* archivePath) {
    TUmodInfo info{};
    std::FILE* f = ArchiveOpen(archivePath, info);
    if (!f) return false;
    std::fclose(f);

    // A listing that did not reach its reader is a failed listing.
    if (!ListEntries(info)) {
        std::fprintf(stderr, "Failed to write the listing to standard output\n");
        return false;
    }
    return true;
}

// One extraction run: the open archive, its identity, and the target of the
// entry at hand, both as opened and as shown in messages.
struct Extraction {
    std::FILE* archive;
    const char* archivePath;
    dev_t archiveDev;
    ino_t archiveIno;
    const char* targetDir;
    bool positionKnown;  // entries stored back to back need no positioning
    long position;
    char target[kTargetPathMax];
    const char* shownBase;  // the base name, escaped
};

bool Selected(const TUmodEntry& e, const char* const* patterns, int patternCount) {
    if (patternCount == 0) return true;
    for (int p = 0; p < patternCount; ++p)
        if (MatchName(e.FileName, patterns[p])) return true;
    return false;
}

// A negative Offset is no position; copying from wherever the stream happens
// to stand would extract wrong data.
bool Position(Extraction& x, const TUmodEntry& e, const char* shownName) {
    if (x.positionKnown && x.position == e.Offset) return true;
    if (std::fseek(x.archive, e.Offset, SEEK_SET) != 0) {
        std::fprintf(stderr, "Failed to position at byte offset %d for file '%s'\n", e.Offset,
                     shownName);
        return false;
    }
    x.positionKnown = true;
    x.position = e.Offset;
    return true;
}

// The target directory, "/" and the entry's base name.
bool BuildTarget(Extraction& x, const TUmodEntry& e, const char* shownName) {
    static char shownBase[kShownMax];
    const char* slash = std::strrchr(e.FileName, '/');
    const char* base = slash ? slash + 1 : e.FileName;
    const int n = std::snprintf(x.target, sizeof x.target, "%s/%s", x.targetDir, base);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof x.target) {
        std::fprintf(stderr, "Target path for file '%s' is too long\n", shownName);
        errno = ENAMETOOLONG;
        return false;
    }
    x.shownBase = Shown(base, shownBase);
    return true;
}

void CloseKeepingErrno(int fd) {
    const int err = errno;
    close(fd);
    errno = err;
}

// Opens the target for writing, or answers -1 after its message. Nothing that
// stands at the name is followed or blocked on: a link, FIFO, socket or device
// there, or a file that is linked elsewhere as well, is replaced by a new
// file; a plain file is emptied in place and keeps its permissions; the
// archive itself, however it is reached, is refused. The open descriptor
// decides, so nothing can be swapped in between a look and the open.
int OpenTarget(const Extraction& x) {
    constexpr int kWrite = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    // Most names are new; a file made here is a plain file and not the
    // archive, and costs no further call.
    int fd = open(x.target, kWrite | O_EXCL, 0666);
    if (fd >= 0) return fd;
    if (errno == EEXIST) {
        fd = open(x.target, kWrite | O_NONBLOCK, 0666);
        if (fd >= 0) {
            struct stat st;
            if (fstat(fd, &st) != 0) {
                CloseKeepingErrno(fd);
                fd = -1;
            } else if (st.st_dev == x.archiveDev && st.st_ino == x.archiveIno) {
                close(fd);
                std::fprintf(stderr, "Target file '%s/%s' is the archive itself\n", x.targetDir,
                             x.shownBase);
                errno = 0;
                return -1;
            } else if (S_ISREG(st.st_mode) && st.st_nlink == 1) {
                if ((st.st_size == 0 || ftruncate(fd, 0) == 0) && fcntl(fd, F_SETFL, 0) == 0)
                    return fd;
                CloseKeepingErrno(fd);
                fd = -1;
            } else {
                close(fd);  // not to be written through: replaced below
                fd = -1;
                errno = ELOOP;
            }
        }
        // ELOOP: a symbolic link, or what was found above; ENXIO: a FIFO with
        // no reader, or a socket.
        if (fd < 0 && (errno == ELOOP || errno == ENXIO) && unlink(x.target) == 0)
            fd = open(x.target, kWrite | O_EXCL, 0666);
    }
    if (fd < 0)
        std::fprintf(stderr, "Failed to open target file '%s/%s'\n", x.targetDir, x.shownBase);
    return fd;
}

// Copies the entry's Length bytes from the archive to the target in chunks
// of the copy buffer.
bool CopyEntry(Extraction& x, const TUmodEntry& e, int out, const char* shownName) {
    static unsigned char buffer[kCopyChunk];
    std::uint32_t remaining = e.Length;
    while (remaining > 0) {
        const std::uint32_t chunk =
            remaining < kCopyChunk ? remaining : static_cast<std::uint32_t>(kCopyChunk);
        if (std::fread(buffer, 1, chunk, x.archive) != chunk) {
            std::fprintf(stderr, "Failed to read %u bytes from '%s' for file '%s'\n", chunk,
                         x.archivePath, shownName);
            return false;
        }
        x.position += chunk;
        for (std::size_t done = 0; done < chunk;) {
            const ssize_t w = write(out, buffer + done, chunk - done);
            if (w <= 0) {
                std::fprintf(stderr, "Failed to write %u bytes to target file '%s/%s'\n", chunk,
                             x.targetDir, x.shownBase);
                return false;
            }
            done += static_cast<std::size_t>(w);
        }
        remaining -= chunk;
    }
    return true;
}

bool ExtractEntry(Extraction& x, const TUmodEntry& e) {
    static char shownName[kShownMax];
    const char* shown = Shown(e.FileName, shownName);
    std::printf("Extracting %s\n", shown);
    if (!Position(x, e, shown) || !BuildTarget(x, e, shown)) return false;
    const int out = OpenTarget(x);
    if (out < 0) return false;
    if (!CopyEntry(x, e, out, shown)) {
        CloseKeepingErrno(out);  // the failure above is the one to report
        return false;
    }
    if (close(out) != 0) {
        std::fprintf(stderr, "Failed to close target file '%s/%s'\n", x.targetDir, x.shownBase);
        return false;
    }
    return true;
}

bool ArchiveExtract(const char* archivePath, const char* const* patterns, int patternCount,
                    const char* targetDir) {
    static Extraction x;
    TUmodInfo info{};
    x.archive = ArchiveOpen(archivePath, info);
    if (!x.archive) return false;
    struct stat st;
    if (fstat(fileno(x.archive), &st) != 0) {
        std::fprintf(stderr, "Failed to open archive '%s', errno=%d\n", archivePath, errno);
        std::fclose(x.archive);
        return false;
    }
    x.archivePath = archivePath;
    x.archiveDev = st.st_dev;
    x.archiveIno = st.st_ino;
    x.targetDir = targetDir;
    x.positionKnown = false;
    x.position = 0;

    bool ok = true;
    for (std::uint32_t i = 0; ok && i < info.FileCount; ++i)
        if (Selected(info.Entries[i], patterns, patternCount))
            ok = ExtractEntry(x, info.Entries[i]);

    const int err = errno;
    std::fclose(x.archive);
    errno = err;
    return ok;
}

void Help() {
    std::fputs(
        "Umod command line extraction v1.1\n"
        "Lists and extracts the files stored in umod archives.\n"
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
                        // An empty directory would make every target path start at
                        // the root.
                        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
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
