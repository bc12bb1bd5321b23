// Test-only writer for umod archives.
//
// Makes well-formed archives and every malformed variant the readers must
// cope with: any compact-index encoding, a name length independent of the
// name, a non-zero terminator, overridden trailer fields, data runs anywhere
// and truncation. Nothing in the shipped programs uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace umodtest {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint32_t kSignature = 0x9FE3C5A3u;
inline constexpr std::size_t kTrailerSize = 20;

// Shortest compact-index encoding of v.
Bytes Index(std::int32_t v);

// Bytes from a string, for raw fields ("\x40\x00" and the like).
Bytes B(std::string_view s);

struct Entry {
    std::string name;  // stored name, without its terminator
    Bytes data;        // bytes placed in the data region for this entry

    // Overrides of what the directory says; unset means "consistent".
    std::optional<Bytes> rawNameLength;   // compact index as written (any encoding)
    std::optional<std::string> rawName;   // name bytes as written, terminator included
    std::uint8_t terminator = 0;          // terminating byte written after name
    std::optional<std::uint32_t> offset;  // Offset field
    std::optional<std::uint32_t> length;  // Length field
    std::uint32_t flags = 0;
};

struct Archive {
    std::vector<Entry> entries;

    Bytes prefix;                     // bytes written before the first data run
    bool dataAfterDirectory = false;  // place the data runs between directory and trailer
    std::optional<Bytes> rawCount;    // FileCount as written (any encoding)
    Bytes afterDirectory;             // bytes written right after the directory entries

    // Trailer overrides; unset means the consistent value.
    std::optional<std::uint32_t> signature;
    std::optional<std::uint32_t> dirOffset;
    std::optional<std::uint32_t> fileSize;
    std::uint32_t version = 1;
    std::uint32_t extra = 0;

    bool omitTrailer = false;               // write no trailer at all
    std::optional<std::size_t> truncateTo;  // cut the finished file to this many bytes

    Archive& Add(std::string name, std::string_view data);
    Bytes Build() const;
};

// The 81-byte example archive: 'Readme.txt' ("Hello") and 'System\Foo.ini' ("a=1").
Archive WorkedExample();

// Writes bytes to path; aborts the test program when it cannot.
void WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace umodtest
