// The command line on every system: the process's own, or the one a test
// has set in its place.
#include <optional>

#include "SystemCommandLine.h"
#include "TestSeams.h"

namespace {

// The process's arguments without the toolkit's options, once it took them.
std::optional<std::vector<std::string>> GArguments;

// The arguments after the program name.
std::vector<std::string> CurrentArguments() {
    if (const std::vector<std::string>* Line = TestSeams::CommandLine())
        return {Line->begin() + 1, Line->end()};
    if (GArguments) return *GArguments;
    return SystemCommandLine::Arguments();
}

}  // namespace

std::vector<std::string> SystemCommandLine::ProgramArguments() { return CurrentArguments(); }

void SystemCommandLine::SetProgramArguments(std::vector<std::string> Args) {
    if (std::vector<std::string>* Line = TestSeams::CommandLine()) {
        Line->resize(1);
        Line->insert(Line->end(), Args.begin(), Args.end());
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
    if (const std::vector<std::string>* Line = TestSeams::CommandLine())
        return FromSystemPath(Line->front());
    return SystemCommandLine::ProgramFileName();
}
