#include "ReplaceFile.h"

#include <cerrno>
#include <cstddef>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PosixIni {

namespace {

// Writes all of Data to Fd and syncs it; answers false when any step fails.
bool WriteAll(int Fd, const std::string& Data) {
    std::size_t Done = 0;
    while (Done < Data.size()) {
        const ssize_t N = ::write(Fd, Data.data() + Done, Data.size() - Done);
        if (N > 0)
            Done += static_cast<std::size_t>(N);
        else if (N < 0 && errno == EINTR)
            continue;
        else
            return false;
    }
    return ::fsync(Fd) == 0;
}

// Rewrites an existing file in place, as the profile functions do; for a
// writable file in a folder where no new file can be made.
bool RewriteInPlace(const std::string& Path, const std::string& Data) {
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Fd < 0) return false;
    struct stat St;
    const bool Ok = ::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode) && ::ftruncate(Fd, 0) == 0 &&
                    WriteAll(Fd, Data);
    return ::close(Fd) == 0 && Ok;
}

}  // namespace

bool ReplaceFile(const std::string& Path, const std::string& Data) {
    mode_t Mode = 0666;  // a new file gets the usual rights, less the umask
    bool KeepMode = false;
    struct stat St;
    if (::stat(Path.c_str(), &St) == 0) {
        Mode = St.st_mode & 07777;
        KeepMode = true;
    }

    // Names already taken (left by a crashed writer) are skipped; this many
    // in a row means something else is wrong.
    constexpr int kTempNameAttempts = 100;
    std::string Temp;
    int Fd = -1;
    for (int Attempt = 0; Attempt < kTempNameAttempts && Fd < 0; ++Attempt) {
        Temp = Path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(Attempt);
        Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode);
        if (Fd < 0 && errno != EEXIST) return KeepMode && RewriteInPlace(Path, Data);
    }
    if (Fd < 0) return false;

    bool Ok = (!KeepMode || ::fchmod(Fd, Mode) == 0) && WriteAll(Fd, Data);
    if (::close(Fd) != 0) Ok = false;
    if (Ok && ::rename(Temp.c_str(), Path.c_str()) != 0) Ok = false;
    if (!Ok) ::unlink(Temp.c_str());
    return Ok;
}

}  // namespace PosixIni
