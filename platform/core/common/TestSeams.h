// The places where a test program may stand in for the system or the user.
// Test programs link testing/, which answers from what a test has set; the
// shipped programs link shipped/NoTestHooks.cpp instead, where no test ever
// stands in, so none of the tests' hooks is in them.
#pragma once

#include <string>
#include <vector>

namespace TestSeams {

// The command line a test has set (the program's path first), or null.
std::vector<std::string>* CommandLine();
// Called after a create has walked its folders, before the file is made.
void AfterWalk();
// Whether a finishing close is to be taken as failed (after closing).
bool FailClose();

}  // namespace TestSeams
