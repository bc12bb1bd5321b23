// The mounted file systems, which the folder browser offers as drives.
// Layer-internal.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace ShellImpl {

// The mount points of a mount table in the kernel's format (one file system
// a line: device, mount point, type, ...), sorted, each once, "/" always
// first. Pseudo file systems and the kernel's and the system's own trees
// (/proc, /sys, /dev, /run) are left out.
std::vector<std::string> MountPoints(std::istream& Table);
// Those of this process's mount table.
std::vector<std::string> MountedFileSystems();

}  // namespace ShellImpl
