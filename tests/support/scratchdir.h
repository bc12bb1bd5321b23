// A test fixture with a fresh temporary folder, removed after each test.
// Program() gives a path inside it the way the program writes paths: "\"
// between folders, Windows-1252 text. Needs platform_core.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "SysUtils.h"

class ScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char Templ[] = "/tmp/umod_test.XXXXXX";
        ASSERT_NE(mkdtemp(Templ), nullptr);
        Root = Templ;
    }
    void TearDown() override { std::filesystem::remove_all(Root); }

    String Program(const String& Rest) const { return FromSystemPath(Root.string()) + "\\" + Rest; }

    std::filesystem::path Root;
};
