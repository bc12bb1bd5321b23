// The command line on every system: the process's own, or the one a test
// has set in its place.
#include <optional>

#include "CommandLineTest.h"
#include "SystemCommandLine.h"

namespace {

// Set by tests in place of the process's own command line.
std::optional<std::vector<std::string>> GCommandLine;
// The process's arguments without the toolkit's options, once it took them.
std::optional<std::vector<std::string>> GArguments;

// The arguments after the program name.
std::vector<std::string> CurrentArguments() {
    if (GCommandLine) return {GCommandLine->begin() + 1, GCommandLine->end()};
    if (GArguments) return *GArguments;
    return SystemCommandLine::Arguments();
}

}  // namespace

void CommandLineTest::SetCommandLine(std::vector<std::string> Args) {
    if (Args.empty())
        GCommandLine.reset();
    else
        GCommandLine = std::move(Args);
}

std::vector<std::string> SystemCommandLine::ProgramArguments() { return CurrentArguments(); }

void SystemCommandLine::SetProgramArguments(std::vector<std::string> Args) {
    if (GCommandLine) {
        GCommandLine->resize(1);
        GCommandLine->insert(GCommandLine->end(), Args.begin(), Args.end());
    } else {
        GArguments = std::move(Args);
    }
}

int ParamCount() { return static_cast<int>(CurrentArguments().size()); }

String ParamStr(int Index) {
    if (Index == 0) return ProgramFileName();
    const std::vector<std::string> Args = CurrentArguments();
    if (Index < 0 || static_cast<std::size_t>(Index) > Args.size()) return String();
    return SystemCommandLine::ArgumentText(Args[static_cast<std::size_t>(Index) - 1]);
}

String ProgramFileName() {
    if (GCommandLine) return FromSystemPath(GCommandLine->front());
    return SystemCommandLine::ProgramFileName();
}
