// The include rules of the tree, read from its #include lines:
// - a layer's public headers (the top of platform/core and platform/gui)
//   include only public headers;
// - nothing shared (a public header, common/, shipped/, testing/, or the
//   program code in archive/ and browser/) includes a file of one system's
//   half (posix/, win32/, qt/); the one exception is Native.h naming
//   NativeTypes.h, the header the build hands over from the half it builds;
// - program code includes only the layers' public headers and its own files;
// - no file includes itself through others;
// - a layer's top holds headers only: a source file there would be built
//   for neither system, or, globbed in, for one only.
// The same check runs on small planted trees, so that each rule is seen to
// catch what it is there for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "scratchdir.h"

namespace fs = std::filesystem;

namespace {

// Where a quoted include is looked for after the including file's folder:
// every folder some target of the build adds.
const char* const SearchFolders[] = {
    "platform/core",
    "platform/core/common",
    "platform/core/testing",
    "platform/core/posix",
    "platform/core/win32",
    "platform/gui",
    "platform/gui/common",
    "platform/gui/testing",
    "platform/gui/qt",
    "platform/gui/qt/shell",
    "platform/gui/qt/testing",
    "platform/gui/win32",
    "archive",
    "browser",
    "tests/support",
};

enum class Place { Public, Shared, Half, Program, Other };

Place PlaceOf(const std::string& File) {
    const fs::path P(File);
    const std::string Dir = P.parent_path().generic_string();
    if (Dir == "platform/core" || Dir == "platform/gui") return Place::Public;
    for (const char* Layer : {"platform/core/", "platform/gui/"}) {
        if (Dir.rfind(Layer, 0) != 0) continue;
        const std::string Sub = Dir.substr(std::string(Layer).size());
        const std::string Top = Sub.substr(0, Sub.find('/'));
        if (Top == "posix" || Top == "win32" || Top == "qt") return Place::Half;
        return Place::Shared;
    }
    if (Dir.rfind("archive", 0) == 0 || Dir.rfind("browser", 0) == 0) return Place::Program;
    return Place::Other;
}

bool IsSource(const fs::path& P) {
    const std::string E = P.extension().string();
    return E == ".h" || E == ".cpp";
}

// Every source file below the layers and the program code (tree-relative,
// "/" between folders), with the project files each includes.
std::map<std::string, std::vector<std::string>> ReadIncludes(const fs::path& Root) {
    std::map<std::string, std::vector<std::string>> Graph;
    const std::regex Include(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const char* Top : {"platform", "archive", "browser"}) {
        if (!fs::exists(Root / Top)) continue;
        for (const auto& E : fs::recursive_directory_iterator(Root / Top)) {
            if (!E.is_regular_file() || !IsSource(E.path())) continue;
            const std::string File = fs::relative(E.path(), Root).generic_string();
            std::vector<std::string>& Targets = Graph[File];
            std::ifstream In(E.path());
            std::string Line;
            std::smatch M;
            while (std::getline(In, Line)) {
                if (!std::regex_search(Line, M, Include)) continue;
                const std::string Name = M[1];
                std::vector<fs::path> Candidates{E.path().parent_path() / Name};
                for (const char* Folder : SearchFolders) Candidates.push_back(Root / Folder / Name);
                for (const fs::path& C : Candidates) {
                    if (fs::is_regular_file(C)) {
                        Targets.push_back(
                            fs::relative(fs::weakly_canonical(C), Root).generic_string());
                        break;
                    }
                }
            }
        }
    }
    return Graph;
}

// The rules above, broken: one line for each include that breaks one, and
// one for each circle.
std::vector<std::string> LayoutFaults(const fs::path& Root) {
    const auto Graph = ReadIncludes(Root);
    std::vector<std::string> Faults;
    for (const auto& [File, Targets] : Graph) {
        const Place From = PlaceOf(File);
        if (From == Place::Public && fs::path(File).extension() == ".cpp")
            Faults.push_back("source file " + File + " at the top of a layer");
        for (const std::string& Target : Targets) {
            const Place To = PlaceOf(Target);
            const bool HandedOver =
                File == "platform/gui/Native.h" && fs::path(Target).filename() == "NativeTypes.h";
            if (From == Place::Public && To != Place::Public && !HandedOver)
                Faults.push_back("public header " + File + " includes " + Target);
            else if ((From == Place::Shared || From == Place::Program) && To == Place::Half)
                Faults.push_back(File + " includes the half's " + Target);
            else if (From == Place::Program && To != Place::Public && To != Place::Program)
                Faults.push_back("program code " + File + " includes " + Target);
        }
    }
    // Circles: a depth-first walk that meets a file still on its path.
    std::map<std::string, int> State;  // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> Path;
    std::function<void(const std::string&)> Walk = [&](const std::string& File) {
        State[File] = 1;
        Path.push_back(File);
        const auto It = Graph.find(File);
        if (It != Graph.end()) {
            for (const std::string& Next : It->second) {
                if (State[Next] == 1) {
                    std::string Circle;
                    for (auto P = std::find(Path.begin(), Path.end(), Next); P != Path.end(); ++P)
                        Circle += *P + " -> ";
                    Faults.push_back("circle: " + Circle + Next);
                } else if (State[Next] == 0) {
                    Walk(Next);
                }
            }
        }
        Path.pop_back();
        State[File] = 2;
    };
    for (const auto& Entry : Graph)
        if (State[Entry.first] == 0) Walk(Entry.first);
    return Faults;
}

std::string Joined(const std::vector<std::string>& Lines) {
    std::string S;
    for (const std::string& L : Lines) S += L + "\n";
    return S;
}

}  // namespace

TEST(IncludeLayout, TheTreeKeepsItsIncludeRules) {
    const fs::path Root(UMOD_SOURCE_DIR);
    ASSERT_TRUE(fs::is_regular_file(Root / "platform/gui/Forms.h"));
    // The walk reached the halves and the program code.
    const auto Graph = ReadIncludes(Root);
    ASSERT_TRUE(Graph.count("platform/gui/qt/Forms.cpp") &&
                Graph.count("platform/gui/win32/Forms.cpp") && Graph.count("browser/Unit1.cpp"));
    EXPECT_EQ(Joined(LayoutFaults(Root)), "");
}

class PlantedLayout : public ScratchDirTest {
protected:
    void Write(const std::string& File, const std::string& Text) {
        const fs::path P = fs::path(Root) / File;
        fs::create_directories(P.parent_path());
        std::ofstream(P) << Text;
    }
    // A tree that keeps the rules: a public header, its shared and per-half
    // sources, the native types, and program code.
    void WriteSoundTree() {
        Write("platform/core/SysUtils.h", "#pragma once\n");
        Write("platform/core/common/FileIo.h", "#include \"SysUtils.h\"\n");
        Write("platform/core/posix/Classes.cpp", "#include \"FileIo.h\"\n");
        Write("platform/gui/Native.h", "#include \"NativeTypes.h\"\n");
        Write("platform/gui/qt/NativeTypes.h", "#pragma once\n");
        Write("platform/gui/Forms.h", "#include \"Native.h\"\n#include \"SysUtils.h\"\n");
        Write("platform/gui/common/Forms.cpp", "#include \"Forms.h\"\n");
        Write("platform/gui/qt/QtBridge.h", "#include \"Forms.h\"\n");
        Write("platform/gui/qt/Forms.cpp", "#include \"Forms.h\"\n#include \"QtBridge.h\"\n");
        Write("browser/Unit1.cpp", "#include \"Forms.h\"\n#include \"Unit1.h\"\n");
        Write("browser/Unit1.h", "#include \"Forms.h\"\n");
    }
};

TEST_F(PlantedLayout, EachRuleCatchesWhatItIsFor) {
    struct Case {
        const char* Name;
        const char* File;
        const char* Text;
        const char* Fault;  // a part of the line expected
    };
    const Case Cases[] = {
        {"public header into a half", "platform/gui/Forms.h", "#include \"QtBridge.h\"\n",
         "public header platform/gui/Forms.h includes platform/gui/qt/QtBridge.h"},
        {"public header into common", "platform/core/SysUtils.h", "#include \"FileIo.h\"\n",
         "public header platform/core/SysUtils.h includes platform/core/common/FileIo.h"},
        {"shared into a half", "platform/gui/common/Forms.cpp", "#include \"QtBridge.h\"\n",
         "platform/gui/common/Forms.cpp includes the half's platform/gui/qt/QtBridge.h"},
        {"program code into a half", "browser/Unit1.cpp", "#include \"QtBridge.h\"\n",
         "browser/Unit1.cpp includes the half's platform/gui/qt/QtBridge.h"},
        {"program code into common", "browser/Unit1.cpp", "#include \"FileIo.h\"\n",
         "program code browser/Unit1.cpp includes platform/core/common/FileIo.h"},
        {"source at the top", "platform/gui/Forms.cpp", "#include \"Forms.h\"\n",
         "source file platform/gui/Forms.cpp at the top of a layer"},
        {"circle", "platform/gui/Native.h", "#include \"NativeTypes.h\"\n#include \"Forms.h\"\n",
         "circle: platform/gui/Forms.h -> platform/gui/Native.h -> platform/gui/Forms.h"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        fs::remove_all(fs::path(Root) / "platform");
        fs::remove_all(fs::path(Root) / "browser");
        WriteSoundTree();
        ASSERT_EQ(Joined(LayoutFaults(Root)), "");
        Write(C.File, C.Text);
        EXPECT_NE(Joined(LayoutFaults(Root)).find(C.Fault), std::string::npos)
            << Joined(LayoutFaults(Root));
    }
}
