// Compact-index encodings and the values they stand for: the shortest forms a
// writer makes, then the longer forms every reader must accept as well.
// Shared by the test writer's tests and both readers' tests.
#pragma once

#include <cstdint>
#include <string_view>

namespace umodtest {

struct IndexCase {
    std::string_view bytes;
    std::int32_t value;
    bool shortest;  // the form a writer makes for value
};

using namespace std::string_view_literals;

inline constexpr IndexCase kIndexCases[] = {
    {"\x00"sv, 0, true},
    {"\x05"sv, 5, true},
    {"\x3F"sv, 63, true},
    {"\x40\x01"sv, 64, true},
    {"\x6C\x04"sv, 300, true},
    {"\x7F\x7F"sv, 8191, true},
    {"\x40\x80\x01"sv, 8192, true},
    {"\x40\x80\x80\x01"sv, 1048576, true},
    {"\x40\x80\x80\x80\x01"sv, 134217728, true},
    {"\x7F\xFF\xFF\xFF\x0F"sv, 2147483647, true},
    {"\x81"sv, -1, true},
    {"\xC0\x01"sv, -64, true},
    {"\xEC\x04"sv, -300, true},
    // Longer than needed, and negative zero.
    {"\x40\x00"sv, 0, false},
    {"\xC0\x80\x00"sv, 0, false},
    {"\x80"sv, 0, false},
    // Bit 7 of the first byte alone never announces a further byte.
    {"\xBF"sv, -63, true},
    // Fifth byte: its top three bits drop out and the magnitude wraps.
    {"\x7F\xFF\xFF\xFF\xFF"sv, -1, false},
    {"\x40\x80\x80\x80\x10"sv, -2147483647 - 1, false},
    {"\x7F\xFF\xFF\xFF\x07"sv, 1073741823, true},
};

}  // namespace umodtest
