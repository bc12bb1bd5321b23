// A test fixture with a fresh temporary folder, removed after each test.
// Program() gives a path inside it the way the program writes paths: "\"
// between folders, Windows-1252 text; Shown() gives such a path as messages
// show it. Needs platform_core.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "SysUtils.h"

namespace umodtest {

// A new folder whose name starts with Prefix (a path), made for the caller
// alone; empty when none can be made.
inline std::string MakeTempFolder(const std::string& Prefix) {
#ifdef _WIN32
    for (unsigned I = 0; I < 1000; ++I) {
        const std::string Name = Prefix + std::to_string(GetCurrentProcessId()) + "_" +
                                 std::to_string(GetTickCount64() + I);
        if (CreateDirectoryA(Name.c_str(), nullptr)) return Name;
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    return {};
#else
    std::string Templ = Prefix + "XXXXXX";
    return mkdtemp(Templ.data()) ? Templ : std::string();
#endif
}

}  // namespace umodtest

class ScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef _WIN32
        Root = umodtest::MakeTempFolder(::testing::TempDir() + "umod_test.");
#else
        Root = umodtest::MakeTempFolder("/tmp/umod_test.");
#endif
        ASSERT_FALSE(Root.empty());
    }
    void TearDown() override { std::filesystem::remove_all(Root); }

    String Program(const String& Rest) const { return FromSystemPath(Root.string()) + "\\" + Rest; }
    // A program path as messages show it: "/" between folders on Linux.
    static String Shown(String Path) {
#ifndef _WIN32
        for (char& C : Path)
            if (C == '\\') C = '/';
#endif
        return Path;
    }

    std::filesystem::path Root;
};
