// The process's own command line, as each system keeps it; for the layer's
// own sources. CommandLine.cpp answers ParamCount, ParamStr and
// ProgramFileName from these unless a test has set a command line of its own.
#pragma once

#include <string>
#include <vector>

#include "SysUtils.h"

namespace SystemCommandLine {

// The arguments after the program name.
std::vector<std::string> Arguments();
// An argument as program text.
String ArgumentText(const std::string& Arg);
// The program's full path, or empty when the system does not tell.
String ProgramFileName();

// The arguments after the program name as the program sees them now (a
// test's own command line when one is set), in the system's bytes.
std::vector<std::string> ProgramArguments();
// From now on the program sees Args (in the system's bytes) as its
// arguments: the toolkit has taken its own options out of the command line.
void SetProgramArguments(std::vector<std::string> Args);

}  // namespace SystemCommandLine
