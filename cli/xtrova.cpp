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
// Extraction trusts neither the archive nor the target directory. Every
// target is named relative to one descriptor of the target directory. A new
// name is created exclusively; whatever already stands at a name is never
// opened: its kind, read without following it, decides whether the entry is
// refused (a folder, the archive itself, a file the user may not write) or
// written to a temporary file that is then renamed over the name, so that a
// failed entry leaves the old file whole and nothing a link points to is
// ever written.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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
// A name with every byte escaped as a backslash and three octal digits, and
// room for the last escape to start near the end.
constexpr std::size_t kShownMax = 4 * kNameMax + 8;

std::uint32_t Get32(const unsigned char* b) {
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

// One directory entry. The name is not held here but in the directory's name
// pool, so that an entry costs its record and the bytes its name really has.
struct TUmodEntry {
    std::uint32_t NameLength;  // as stored, terminator included
    std::uint32_t NameAt;      // where the name starts in the name pool
    std::int32_t Offset;
    std::uint32_t Length;
    std::int32_t Flags;
};

// Releases the directory's memory, an anonymous mapping of `bytes`.
struct UnmapDirectory {
    std::size_t bytes = 0;
    void operator()(unsigned char* p) const { munmap(p, bytes); }
};

struct TUmodInfo {
    std::uint32_t Signature;
    std::int32_t DirOffset;
    std::int32_t FileSize;
    std::int32_t Version;
    std::int32_t Extra;
    std::uint32_t FileCount;
    TUmodEntry* Entries;  // FileCount records, in directory order
    char* Names;          // the names, NUL-terminated back to back; the first is empty
    std::unique_ptr<unsigned char[], UnmapDirectory> Memory;  // holds both
};

// A loaded entry's stored name, "/" between its folders.
const char* FileName(const TUmodInfo& info, const TUmodEntry& e) { return info.Names + e.NameAt; }

// One mapping for the directory: the FileCount records, then the name pool.
// Every entry takes at least kEntryMinBytes of the `left` bytes that follow
// the count, so a count those bytes cannot hold is a directory that cannot be
// loaded, and it is refused here as an allocation that fails: nothing is ever
// set aside on the count's word alone. The pool gets no more than every name
// the rest of the file can hold. Pages that are not touched cost nothing, and
// the records, which the load fills entirely, are made present in one call
// instead of one fault per page.
bool AllocateDirectory(TUmodInfo& info, std::uint64_t left) {
    const std::uint64_t count = info.FileCount;
    if (count > left / kEntryMinBytes) {
        errno = ENOMEM;
        return false;
    }
    const std::uint64_t records = count * sizeof(TUmodEntry);
    const std::uint64_t names = 1 + (left < count * kNameMax ? left : count * kNameMax);
    const std::size_t bytes = static_cast<std::size_t>(records + names);
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return false;
    info.Memory = std::unique_ptr<unsigned char[], UnmapDirectory>(static_cast<unsigned char*>(p),
                                                                   UnmapDirectory{bytes});
    info.Entries = static_cast<TUmodEntry*>(p);
    info.Names = reinterpret_cast<char*>(info.Memory.get() + records);

#ifdef MADV_POPULATE_WRITE
    const int err = errno;  // only a hint; refusing it is no failure
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t populate = static_cast<std::size_t>(records) / page * page;
    if (populate != 0) madvise(p, populate, MADV_POPULATE_WRITE);
    errno = err;
#endif
    return true;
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
    if (!AllocateDirectory(info, left > 0 ? static_cast<std::uint64_t>(left) : 0)) return false;

    std::size_t pooled = 1;  // Names[0] is the empty name
    for (std::uint32_t i = 0; i < info.FileCount; ++i) {
        TUmodEntry e{};
        const int index = static_cast<int>(i);
        std::int32_t length;
        if (!IndexRead(f, length)) return false;
        e.NameLength = static_cast<std::uint32_t>(length);
        if (e.NameLength > kNameMax) {
            std::fprintf(stderr, "File name %d too long\n", index);
            return false;
        }
        if (e.NameLength != 0) {
            // Read straight into the pool; only what comes before the first
            // NUL is kept there.
            char* name = info.Names + pooled;
            if (std::fread(name, 1, e.NameLength, f) != e.NameLength) {
                std::fprintf(stderr, "Failed to read file name %d\n", index);
                return false;
            }
            name[e.NameLength - 1] = '\0';
            std::size_t n = 0;
            for (; name[n]; ++n)
                if (name[n] == '\\') name[n] = '/';
            if (n != 0) {
                e.NameAt = static_cast<std::uint32_t>(pooled);
                pooled += n + 1;
            }
        }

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
        info.Entries[i] = e;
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

// How many bytes at `p` make one control character that could drive a
// terminal: a C0 control or DEL, or a C1 control in its UTF-8 form (C2 80 to
// C2 9F); 0 for anything else, the terminating NUL included.
std::size_t ControlAt(const char* p) {
    const unsigned char c = static_cast<unsigned char>(p[0]);
    if ((c != 0 && c < 0x20) || c == 0x7F) return 1;
    const unsigned char next = static_cast<unsigned char>(p[1]);  // p[0] is no NUL here
    return c == 0xC2 && next >= 0x80 && next <= 0x9F ? 2 : 0;
}

// A stored name as it may reach a terminal: each byte of a control character
// becomes a backslash and three octal digits, so that no name can move the
// cursor or fake a line of its own; every other byte stays. A loaded name
// holds no backslash, which keeps the escaped form unambiguous. Answers the
// name itself when there is nothing to escape, else `out`.
const char* Shown(const char* name, char (&out)[kShownMax]) {
    const char* p = name;
    while (*p && ControlAt(p) == 0) ++p;
    if (!*p) return name;
    char* o = out;
    char* const end = out + sizeof out - 9;  // room for two escapes and the NUL
    for (p = name; *p && o < end;) {
        const std::size_t n = ControlAt(p);
        if (n == 0) {
            *o++ = *p++;
            continue;
        }
        for (std::size_t k = 0; k < n; ++k) {
            const unsigned char c = static_cast<unsigned char>(*p++);
            *o++ = '\\';
            *o++ = static_cast<char>('0' + (c >> 6));
            *o++ = static_cast<char>('0' + ((c >> 3) & 7));
            *o++ = static_cast<char>('0' + (c & 7));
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
        const char* name = Shown(FileName(info, e), shown);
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

// One extraction run: the open archive and its identity, the target
// directory, and the entry at hand's base name, as stored and as shown.
struct Extraction {
    std::FILE* archive;
    const char* archivePath;
    dev_t archiveDev;
    ino_t archiveIno;
    const char* targetDir;
    int dirFd;    // the target directory, opened at the first selected entry
    mode_t mask;  // the umask
    uid_t euid;
    std::uint64_t nameSeed;
    bool positionKnown;  // entries stored back to back need no positioning
    long position;
    const char* base;       // the name below the target directory
    const char* shownBase;  // the base name, escaped
};

// A target being written: its descriptor, and the temporary name it has until
// it replaces what stood at the target's name (empty when made new there).
struct Output {
    int fd;
    char temp[32];
};

bool Selected(const TUmodInfo& info, const TUmodEntry& e, const char* const* patterns,
              int patternCount) {
    if (patternCount == 0) return true;
    for (int p = 0; p < patternCount; ++p)
        if (MatchName(FileName(info, e), patterns[p])) return true;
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

// The base name: the stored name after its last "/". An empty one names the
// target directory itself, which is a folder and so refused like any folder.
// The whole target path must still be one the system could open.
bool BuildTarget(Extraction& x, const char* name, const char* shownName) {
    static char shownBase[kShownMax];
    const char* slash = std::strrchr(name, '/');
    const char* base = slash ? slash + 1 : name;
    if (std::strlen(x.targetDir) + 1 + std::strlen(base) >= kTargetPathMax) {
        std::fprintf(stderr, "Target path for file '%s' is too long\n", shownName);
        errno = ENAMETOOLONG;
        return false;
    }
    x.base = *base ? base : ".";
    x.shownBase = Shown(base, shownBase);
    return true;
}

// Closes the target if it is open and removes its temporary name, if any.
void Discard(const Extraction& x, Output& out) {
    const int err = errno;
    if (out.fd >= 0) close(out.fd);
    out.fd = -1;
    if (out.temp[0]) unlinkat(x.dirFd, out.temp, 0);
    out.temp[0] = '\0';
    errno = err;
}

// A name in the target directory that nothing else uses: a dot, the program's
// name and 64 random bits, made anew while one already stands there. The file
// is made with `mode` when the umask leaves it whole, else it gets it after.
bool CreateTemporary(Extraction& x, Output& out, mode_t mode) {
    const bool masked = (mode & x.mask) != 0;
    constexpr int kTries = 100;
    for (int i = 0; i < kTries; ++i) {
        // splitmix64 steps from a seed taken once per run
        std::uint64_t z = (x.nameSeed += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        z ^= z >> 31;
        std::snprintf(out.temp, sizeof out.temp, ".xtrova-%016llx",
                      static_cast<unsigned long long>(z));
        out.fd = openat(x.dirFd, out.temp,
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                        masked ? 0600 : mode);
        if (out.fd >= 0) {
            if (!masked || fchmod(out.fd, mode) == 0) return true;
            Discard(x, out);
            return false;
        }
        if (errno != EEXIST) break;
    }
    out.temp[0] = '\0';
    return false;
}

// Whether the user may write the file that `st` describes at the target's
// name. The owner's own write bit answers without a further call; anything
// else (another owner, a group, an ACL, root) is asked of the system.
bool Writable(const Extraction& x, const struct stat& st) {
    if (st.st_uid == x.euid && (st.st_mode & S_IWUSR) != 0) return true;
    return faccessat(x.dirFd, x.base, W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

// Opens the target directory once per run; every target is then named
// relative to it, so no path is resolved again per entry.
bool OpenTargetDir(Extraction& x) {
    if (x.dirFd >= 0) return true;
    x.dirFd = open(x.targetDir, O_PATH | O_DIRECTORY | O_CLOEXEC);
    return x.dirFd >= 0;
}

// Opens the target for writing, or answers false after its message. A new
// name is created exclusively, which is the common case and costs one call.
// What already stands at the name is looked at without being opened or
// followed: a folder fails, the archive itself (under whatever name) is
// refused, a file the user may not write fails as its open would; anything
// else - a file, a link even to nowhere, a FIFO, socket or device - gets a
// temporary file that replaces it once the entry is whole, carrying the old
// file's permissions.
bool OpenTarget(Extraction& x, Output& out) {
    constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
    out.fd = -1;
    out.temp[0] = '\0';
    if (OpenTargetDir(x)) {
        out.fd = openat(x.dirFd, x.base, kCreate, 0666);
        if (out.fd >= 0) return true;
    }
    if (x.dirFd >= 0 && errno == EEXIST) {
        struct stat st;
        if (fstatat(x.dirFd, x.base, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (st.st_dev == x.archiveDev && st.st_ino == x.archiveIno) {
                std::fprintf(stderr, "Target file '%s/%s' is the archive itself\n", x.targetDir,
                             x.shownBase);
                errno = 0;
                return false;
            }
            const bool file = S_ISREG(st.st_mode);
            if (S_ISDIR(st.st_mode)) {
                errno = EISDIR;
            } else if (!file || Writable(x, st)) {
                const mode_t mode = file ? st.st_mode & 0777 : 0666 & ~x.mask;
                if (CreateTemporary(x, out, mode)) return true;
            }
        }
    }
    std::fprintf(stderr, "Failed to open target file '%s/%s'\n", x.targetDir, x.shownBase);
    return false;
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

// Closes the target and, when it was written under a temporary name, puts
// it in place of what stood at the target's name.
bool FinishTarget(const Extraction& x, Output& out) {
    const int fd = out.fd;
    out.fd = -1;
    if (close(fd) != 0) {
        std::fprintf(stderr, "Failed to close target file '%s/%s'\n", x.targetDir, x.shownBase);
        Discard(x, out);
        return false;
    }
    if (out.temp[0] && renameat(x.dirFd, out.temp, x.dirFd, x.base) != 0) {
        std::fprintf(stderr, "Failed to replace target file '%s/%s'\n", x.targetDir, x.shownBase);
        Discard(x, out);
        return false;
    }
    return true;
}

bool ExtractEntry(Extraction& x, const TUmodInfo& info, const TUmodEntry& e) {
    static char shownName[kShownMax];
    const char* name = FileName(info, e);
    const char* shown = Shown(name, shownName);
    std::printf("Extracting %s\n", shown);
    if (!Position(x, e, shown) || !BuildTarget(x, name, shown)) return false;
    Output out;
    if (!OpenTarget(x, out)) return false;
    // What the look at an existing name left in errno is no part of a
    // failure that follows.
    errno = 0;
    if (!CopyEntry(x, e, out.fd, shown)) {
        Discard(x, out);  // the failure above is the one to report
        return false;
    }
    return FinishTarget(x, out);
}

// A seed for the temporary names; a guess at it only costs another try.
std::uint64_t NameSeed() {
    std::uint64_t seed = 0;
    if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) != sizeof seed) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        seed = static_cast<std::uint64_t>(now.tv_nsec) ^
               static_cast<std::uint64_t>(now.tv_sec) << 20 ^
               static_cast<std::uint64_t>(getpid()) << 40;
    }
    return seed;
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
    x.dirFd = -1;
    x.mask = umask(0);
    umask(x.mask);
    x.euid = geteuid();
    x.nameSeed = NameSeed();
    x.positionKnown = false;
    x.position = 0;

    bool ok = true;
    for (std::uint32_t i = 0; ok && i < info.FileCount; ++i)
        if (Selected(info, info.Entries[i], patterns, patternCount))
            ok = ExtractEntry(x, info, info.Entries[i]);

    const int err = errno;
    std::fclose(x.archive);
    if (x.dirFd >= 0) close(x.dirFd);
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
