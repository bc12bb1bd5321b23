// Where a settings file beside an installed program is kept per user.
#pragma once

#include <string>

namespace PosixIni {

// Where the settings file Path of the program ProgramPath (both Linux paths)
// is kept instead: $XDG_CONFIG_HOME/<program name>/<file name> (else
// ~/.config/...) when Path lies in the program's folder and the program is
// installed (its folder lies below /usr) or that folder does not take the
// file; empty when Path stays where it is. It asks the file system, so a
// caller keeps the answer rather than asking again.
std::string UserCopy(const std::string& Path, const std::string& ProgramPath);

// Makes the missing folders that lead to the file Path, readable by the
// user alone as configuration folders are. Failures are left to the write
// that follows.
void MakeFoldersFor(const std::string& Path);

}  // namespace PosixIni
