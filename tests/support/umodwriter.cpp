/*
 * Builds umod archive bytes for tests, consistent unless an Archive or Entry override says
 * otherwise. Build writes the prefix, the data runs, the directory (count, then each entry's name
 * length, name, terminator, Offset, Length, Flags), the bytes after it, the data runs if moved
 * there, then the 20-byte trailer and any truncation. Offsets are patched in last, so both layouts
 * work. WriteFile puts the result on disk.
 */
#include "umodwriter.h"

#include <cstdio>
#include <cstdlib>

namespace umodtest {

namespace {

void Put32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

}  // namespace

// Bit 7 of the first byte holds the sign, bit 6 says more follows and bits 0-5 hold the low
// magnitude; up to three 7-bit bytes follow with bit 7 for more, then a last 5-bit byte. For 300:
// 44 | 0x40 = 0x6C, then 0x04.
Bytes Index(std::int32_t v) {
    const bool negative = v < 0;
    // Negating in unsigned arithmetic lets INT32_MIN give 0x80000000 without overflow; it encodes
    // as C0 80 80 80 10.
    std::uint32_t magnitude =
        negative ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    Bytes out;
    std::uint8_t first = static_cast<std::uint8_t>(magnitude & 0x3F);
    if (negative) first |= 0x80;
    magnitude >>= 6;
    if (magnitude != 0) first |= 0x40;
    out.push_back(first);
    for (int i = 0; i < 3 && magnitude != 0; ++i) {
        std::uint8_t b = static_cast<std::uint8_t>(magnitude & 0x7F);
        magnitude >>= 7;
        if (magnitude != 0) b |= 0x80;
        out.push_back(b);
    }
    if (magnitude != 0) out.push_back(static_cast<std::uint8_t>(magnitude & 0x1F));
    return out;
}

Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

Archive& Archive::Add(std::string name, std::string_view data) {
    Entry e;
    e.name = std::move(name);
    e.data = B(data);
    entries.push_back(std::move(e));
    return *this;
}

Bytes Archive::Build() const {
    Bytes out = prefix;
    std::vector<std::uint32_t> offsets(entries.size());

    auto writeData = [&] {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            offsets[i] = static_cast<std::uint32_t>(out.size());
            Append(out, entries[i].data);
        }
    };

    if (!dataAfterDirectory) writeData();

    // With the data behind the directory, the offsets are only known once the
    // directory is written; the directory's size does not depend on them.
    Bytes dir = rawCount ? *rawCount : Index(static_cast<std::int32_t>(entries.size()));
    std::vector<std::size_t> offsetSlots;
    for (const Entry& e : entries) {
        Append(dir, e.rawNameLength ? *e.rawNameLength
                                    : Index(static_cast<std::int32_t>(e.name.size() + 1)));
        if (e.rawName) {
            Append(dir, B(*e.rawName));
        } else {
            Append(dir, B(e.name));
            dir.push_back(e.terminator);
        }
        // This position is within dir, and the patch below adds dirPos; Offset stays 0 until every
        // data run has its place.
        offsetSlots.push_back(dir.size());
        Put32(dir, 0);
        Put32(dir, e.length ? *e.length : static_cast<std::uint32_t>(e.data.size()));
        Put32(dir, e.flags);
    }
    Append(dir, afterDirectory);

    const std::uint32_t dirStart = static_cast<std::uint32_t>(out.size());
    const std::size_t dirPos = out.size();
    Append(out, dir);
    if (dataAfterDirectory) writeData();

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::uint32_t off = entries[i].offset ? *entries[i].offset : offsets[i];
        for (int k = 0; k < 4; ++k)
            out[dirPos + offsetSlots[i] + k] = static_cast<std::uint8_t>(off >> (8 * k));
    }

    if (!omitTrailer) {
        Put32(out, signature ? *signature : kSignature);
        Put32(out, dirOffset ? *dirOffset : dirStart);
        // out already holds the signature and directory offset, so adding 12 for the three fields
        // still to come gives the final size: 69 + 12 = 81 in the worked example.
        Put32(out, fileSize ? *fileSize : static_cast<std::uint32_t>(out.size() + 12));
        Put32(out, version);
        Put32(out, extra);
    }
    // A limit at or beyond the size leaves the file whole.
    if (truncateTo && *truncateTo < out.size()) out.resize(*truncateTo);
    return out;
}

Archive WorkedExample() {
    Archive a;
    a.Add("Readme.txt", "Hello").Add("System\\Foo.ini", "a=1");
    return a;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) ||
        std::fclose(f) != 0) {
        std::fprintf(stderr, "umodwriter: cannot write '%s'\n", path.c_str());
        std::abort();
    }
}

}  // namespace umodtest
