// What stands below a folder, links not followed: for every entry but `skip`
// (and what is below it), its kind and its bytes or the text of the link, by
// path relative to the folder. Two snapshots compare equal when nothing
// below the folder changed.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace umodtest {

using TreeSnapshot = std::map<std::string, std::string>;

inline TreeSnapshot SnapshotOf(const std::filesystem::path& dir,
                               const std::filesystem::path& skip = {}) {
    namespace fs = std::filesystem;
    TreeSnapshot tree;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path& p = it->path();
        if (p == skip) {
            it.disable_recursion_pending();
            continue;
        }
#ifdef _WIN32
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(p, ec);
        if (ec) continue;
        std::string what = std::to_string(static_cast<int>(st.type())) + ":";
        const bool regular = st.type() == fs::file_type::regular;
        const bool link = st.type() == fs::file_type::symlink;
#else
        struct stat st {};
        if (lstat(p.c_str(), &st) != 0) continue;
        std::string what = std::to_string(st.st_mode) + ":";
        const bool regular = S_ISREG(st.st_mode);
        const bool link = S_ISLNK(st.st_mode);
#endif
        if (regular) {
            std::ifstream in(p, std::ios::binary);
            what += std::string(std::istreambuf_iterator<char>(in), {});
        }
        if (link) what += fs::read_symlink(p).string();
        tree[fs::relative(p, dir).string()] = what;
    }
    return tree;
}

}  // namespace umodtest
