// Test access to the command line: lets a test program give the program code
// a command line of its own, and with it a program folder of its own (the
// settings file lies beside the program). Program code does not use this.
#pragma once

#include <string>
#include <vector>

namespace CommandLineTest {

// Args[0] is the program's full path (a system path), the rest its arguments
// (UTF-8 on Linux, the ANSI code page on Windows). ProgramFileName, ParamCount and ParamStr answer
// from them from now on; an empty list restores the process's own command line.
void SetCommandLine(std::vector<std::string> Args);

}  // namespace CommandLineTest
