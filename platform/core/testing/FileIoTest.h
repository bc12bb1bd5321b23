// Test access to the file primitives under TFileStream: a test may act
// between the walk of a create's folders and the create, and may have a
// finishing close taken as failed. Program code does not use this.
#pragma once

namespace FileIoTest {

struct TestHooks {
    // Called after a create has walked its folders, before the file is
    // created.
    void (*AfterWalk)() = nullptr;
    // Makes the finishing step take the close as failed (after closing).
    bool FailClose = false;
};
extern TestHooks Hooks;

}  // namespace FileIoTest
