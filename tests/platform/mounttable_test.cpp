// The drives the folder browser offers, read from mount tables.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "MountTable.h"

namespace {

using Points = std::vector<std::string>;

// Wraps the table text in a stream so that ShellImpl::MountPoints reads exactly what a mount table
// file would give it, and returns the list it builds.
Points Read(const std::string& Table) {
    std::istringstream In(Table);
    return ShellImpl::MountPoints(In);
}

// One row of the parameterised suite: Name becomes the test's name, Table is the raw mount-table
// text, and Expected is the drive list in the order it must come back.
struct MountCase {
    const char* Name;
    const char* Table;
    Points Expected;
};

class MountTableTest : public ::testing::TestWithParam<MountCase> {};

// The whole vector is compared, so order, duplicates and the leading "/" all count.
TEST_P(MountTableTest, OffersTheRootAndTheUsersFileSystems) {
    EXPECT_EQ(Read(GetParam().Table), GetParam().Expected);
}

// Each Expected list starts with "/", even for an empty table, and the other points follow sorted;
// e.g. the lines for /home, / and /data come back as "/", "/data", "/home".
const MountCase Cases[] = {
    {"EmptyTableStillHasTheRoot", "", {"/"}},
    {"RootIsFirstAndOnce",
     "/dev/sda2 /home ext4 rw 0 0\n/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /data xfs rw 0 0\n",
     {"/", "/data", "/home"}},
    {"EscapedBlankTabAndBackslash",
     "/dev/sdc1 /media/USB\\040Stick vfat rw 0 0\n/dev/sdd1 /mnt/a\\011b\\134c ext4 rw 0 0\n",
     {"/", "/media/USB Stick", "/mnt/a\tb\\c"}},
    {"EscapeAtTheEndIsKeptAsWritten", "/dev/sde1 /mnt/x\\04 ext4 rw 0 0\n", {"/", "/mnt/x\\04"}},
    {"PseudoFileSystemsAreLeftOut",
     "proc /proc proc rw 0 0\nsysfs /sys sysfs rw 0 0\ncgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
     "systemd-1 /srv/auto autofs rw 0 0\ndebugfs /mnt/debug debugfs rw 0 0\n/dev/sda1 / ext4 rw 0 "
     "0\n",
     {"/"}},
    {"SystemTreesAreLeftOutWhateverTheirType",
     "udev /dev devtmpfs rw 0 0\ntmpfs /dev/shm tmpfs rw 0 0\ntmpfs /run tmpfs rw 0 0\n"
     "tmpfs /run/user/1000 tmpfs rw 0 0\n/dev/sdf1 /sys/x ext4 rw 0 0\n/dev/sdg1 /proc/y ext4 rw 0 "
     "0\n",
     {"/"}},
    {"NamesThatOnlyBeginLikeASystemTreeStay",
     "/dev/sdh1 /devices ext4 rw 0 0\n/dev/sdi1 /running ext4 rw 0 0\ntmpfs /tmp tmpfs rw 0 0\n",
     {"/", "/devices", "/running", "/tmp"}},
    {"ShortAndRelativeLinesAreSkipped",
     "garbage\n/dev/sdj1 /only-two\nnone relative ext4 rw 0 0\n\n",
     {"/"}},
    {"SamePointMountedTwiceIsOneDrive",
     "/dev/sdk1 /mnt ext4 rw 0 0\n/dev/sdl1 /mnt ext4 rw 0 0\n",
     {"/", "/mnt"}},
};

// The generator makes each case's Name the test name, so Names must be unique and hold only
// characters gtest accepts in test names.
INSTANTIATE_TEST_SUITE_P(Tables, MountTableTest, ::testing::ValuesIn(Cases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
