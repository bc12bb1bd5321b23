// The shipped programs' side of TestSeams.h: no test stands in anywhere.
#include "TestSeams.h"

std::vector<std::string>* TestSeams::CommandLine() { return nullptr; }
void TestSeams::AfterWalk() {}
bool TestSeams::FailClose() { return false; }
