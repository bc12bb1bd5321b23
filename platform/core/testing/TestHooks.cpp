// The test programs' side of TestSeams.h: each seam answers from what a test
// has set through CommandLineTest.h or FileIoTest.h.
#include <optional>

#include "CommandLineTest.h"
#include "FileIoTest.h"
#include "TestSeams.h"

namespace {

// Set by tests in place of the process's own command line.
std::optional<std::vector<std::string>> GCommandLine;

}  // namespace

FileIoTest::TestHooks FileIoTest::Hooks;

void CommandLineTest::SetCommandLine(std::vector<std::string> Args) {
    if (Args.empty())
        GCommandLine.reset();
    else
        GCommandLine = std::move(Args);
}

std::vector<std::string>* TestSeams::CommandLine() {
    return GCommandLine ? &*GCommandLine : nullptr;
}

void TestSeams::AfterWalk() {
    if (FileIoTest::Hooks.AfterWalk) FileIoTest::Hooks.AfterWalk();
}

bool TestSeams::FailClose() { return FileIoTest::Hooks.FailClose; }
