// Crash-safe replacement of a whole file.
#pragma once

#include <string>

namespace PosixIni {

// Writes Data to a new file beside the Linux path Path and renames it over
// Path, so that the file is either the old one or the new one, never half
// written, and a failure leaves Path as it was. The new file keeps the old
// one's rights. Where the folder takes no new file, an existing Path is
// rewritten in place instead, as the Windows profile functions do. Answers
// false on failure.
bool ReplaceFile(const std::string& Path, const std::string& Data);

}  // namespace PosixIni
