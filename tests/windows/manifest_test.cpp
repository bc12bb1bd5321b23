// The application manifest inside scrynex.exe, read back through the
// system's resource functions: it is the one the build made from
// browser/res/scrynex.exe.manifest.in, and it asks for what the program
// needs.
//   manifest_test SCRYNEX_EXE MANIFEST_FILE
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string ExePath, ManifestPath;

// The manifest resource the loader uses for a program (type RT_MANIFEST, id
// 1); empty when there is none.
std::string ManifestResource(const std::string& Exe) {
    const HMODULE Module = LoadLibraryExA(
        Exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (Module == nullptr) return {};
    std::string Text;
    if (const HRSRC Res = FindResourceA(Module, CREATEPROCESS_MANIFEST_RESOURCE_ID,
                                        MAKEINTRESOURCEA(24))) {  // RT_MANIFEST
        const HGLOBAL Data = LoadResource(Module, Res);
        const void* Bytes = Data ? LockResource(Data) : nullptr;
        if (Bytes) Text.assign(static_cast<const char*>(Bytes), SizeofResource(Module, Res));
    }
    FreeLibrary(Module);
    return Text;
}

TEST(ScrynexManifest, IsTheBuildsManifestAskingForTheProgramsNeeds) {
    const std::string Text = ManifestResource(ExePath);
    ASSERT_FALSE(Text.empty()) << ExePath << " holds no manifest";
    std::ifstream In(ManifestPath, std::ios::binary);
    const std::string Made{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    EXPECT_EQ(Text, Made);

    // Rights of the user who starts it; DPI-unaware, since the window is
    // drawn in fixed pixels; the classic controls (no common controls 6).
    EXPECT_NE(Text.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"),
              std::string::npos);
    EXPECT_NE(Text.find(">false</dpiAware>"), std::string::npos);
    EXPECT_NE(Text.find(">unaware</dpiAwareness>"), std::string::npos);
    EXPECT_EQ(Text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_EQ(Text.find('@'), std::string::npos) << "a placeholder was left unfilled";
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: manifest_test SCRYNEX_EXE MANIFEST_FILE\n");
        return 2;
    }
    ExePath = argv[1];
    ManifestPath = argv[2];
    return RUN_ALL_TESTS();
}
