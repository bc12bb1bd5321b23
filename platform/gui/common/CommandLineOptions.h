// The options the program answers on its command line, alike on every
// system: one table, one usage text, and what the command line asks for.
// Each half only shows the text where its system shows such text.
// Layer-internal; written in common/Forms.cpp.
#pragma once

#include <string>
#include <vector>

namespace CommandLineOptions {

// What the command line asks the program to do.
enum class TRequest {
    Start,   // start, with Files as its arguments
    Inform,  // show Text and end with exit status 0: the usage or the version
    Refuse,  // show Text as an error and end with exit status 1
};

struct TAnswer {
    TRequest Request = TRequest::Start;
    // For Inform and Refuse: lines ended by "\n", all but the last one.
    std::string Text;
    // For Start: the arguments left for the program, in the system's bytes.
    std::vector<std::string> Files;

    int ExitStatus() const { return Request == TRequest::Refuse ? 1 : 0; }
};

// Reads the arguments after the program name, in the system's bytes, once the
// toolkit has taken its own options out. "-?", "-h" and "--help" ask for the
// usage, "-v" and "--version" for the version; "--" makes every argument
// after it a file; any other argument of two or more characters that starts
// with "-" is an unknown option. The first option met decides.
TAnswer Check(const std::vector<std::string>& Args);

}  // namespace CommandLineOptions
