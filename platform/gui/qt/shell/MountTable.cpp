/*
 * Turns a mount table in the kernel's text format into the mount points the folder browser offers.
 * It reads the first three fields of each line, unescapes the mount point, and drops pseudo file
 * systems and the kernel's and the system's own trees. A set keeps the points unique and sorted.
 */
#include "MountTable.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace ShellImpl {

namespace {

// Mount points in the mount table escape blanks, tabs, newlines and
// backslashes as three octal digits.
std::string UnescapeMountField(const std::string& Field) {
    std::string Out;
    for (std::size_t I = 0; I < Field.size(); ++I) {
        // A backslash needs three characters after it; otherwise, or when they aren't all octal
        // digits, it is copied as is. "\040" becomes a space, so "/mnt/my\040disk" reads "/mnt/my
        // disk".
        if (Field[I] == '\\' && I + 3 < Field.size()) {
            const std::string Digits = Field.substr(I + 1, 3);
            if (std::all_of(Digits.begin(), Digits.end(),
                            [](char C) { return C >= '0' && C <= '7'; })) {
                Out += static_cast<char>(std::stoi(Digits, nullptr, 8));
                I += 3;
                continue;
            }
        }
        Out += Field[I];
    }
    return Out;
}

bool IsPseudoFileSystem(const std::string& Type) {
    static const std::set<std::string> Pseudo = {
        "autofs", "binfmt_misc", "bpf",        "cgroup",     "cgroup2",   "configfs", "debugfs",
        "devpts", "devtmpfs",    "efivarfs",   "fusectl",    "hugetlbfs", "mqueue",   "nsfs",
        "proc",   "pstore",      "rpc_pipefs", "securityfs", "selinuxfs", "sysfs",    "tracefs",
    };
    return Pseudo.count(Type) != 0;
}

// The kernel's and the system's own trees, where nothing is extracted.
bool IsSystemTree(const std::string& MountPoint) {
    for (const char* Top : {"/proc", "/sys", "/dev", "/run"}) {
        const std::size_t N = std::strlen(Top);
        // The match must end at the name or at a '/': /dev/shm is left out, while /devices is
        // kept.
        if (MountPoint.compare(0, N, Top) == 0 && (MountPoint.size() == N || MountPoint[N] == '/'))
            return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> MountPoints(std::istream& Table) {
    std::set<std::string> Points;
    std::string Line;
    while (std::getline(Table, Line)) {
        std::istringstream Fields(Line);
        std::string Device, Point, Type;
        // Lines with fewer than three fields are skipped.
        if (!(Fields >> Device >> Point >> Type)) continue;
        Point = UnescapeMountField(Point);
        if (Point.empty() || Point[0] != '/' || IsPseudoFileSystem(Type) || IsSystemTree(Point))
            continue;
        Points.insert(Point);
    }
    // "/" is added even when the table lacks it, and since every kept point starts with '/', it
    // sorts first. An unreadable table thus yields just "/".
    Points.insert("/");  // "/" sorts first
    return std::vector<std::string>(Points.begin(), Points.end());
}

std::vector<std::string> MountedFileSystems() {
    std::ifstream Table("/proc/self/mounts");
    return MountPoints(Table);
}

}  // namespace ShellImpl
