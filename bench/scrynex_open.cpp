// scrynex_open: what opening one archive costs the browser window, with the
// window in Qt's offscreen platform.
//
//   scrynex_open --many N ARCHIVE    writes an archive of N entries with
//                                    empty names and no data (14 bytes each)
//   scrynex_open --long MIB ARCHIVE  writes an archive of one entry whose
//                                    name is MIB MiB long
//   scrynex_open ARCHIVE             starts the window on ARCHIVE as the
//                                    program does when it is named on the
//                                    command line, then paints the list twice
//
// The last form prints "<open ms> <first paint ms> <repaint ms> <peak KiB>":
// the window's creation with the archive's loading and the list's filling,
// the first paint of the list, a second paint, and the process's peak
// resident memory. The settings file goes to a scratch folder.
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>

#include "CommandLineTest.h"
#include "Forms.h"
#include "LayerTest.h"
#include "Unit1.h"
#include "Unit2.h"
#include "umodwriter.h"

namespace {

void Put32(std::string& Out, std::uint32_t V) {
    for (int I = 0; I < 4; ++I) Out.push_back(static_cast<char>(V >> (8 * I)));
}

// An archive without data: the directory of Names' entries and the trailer.
template <typename EachName>
bool WriteArchive(const char* Path, std::uint32_t Count, EachName Name) {
    std::ofstream Out(Path, std::ios::binary);
    std::string Dir;
    const umodtest::Bytes CountIndex = umodtest::Index(static_cast<std::int32_t>(Count));
    Dir.assign(CountIndex.begin(), CountIndex.end());
    for (std::uint32_t I = 0; I < Count; ++I) {
        const std::string N = Name(I);
        const umodtest::Bytes L = umodtest::Index(static_cast<std::int32_t>(N.size() + 1));
        Dir.append(L.begin(), L.end());
        Dir += N;
        Dir.push_back('\0');
        Put32(Dir, 0);  // Offset
        Put32(Dir, 0);  // Length
        Put32(Dir, 0);  // Flags
        if (Dir.size() > (1u << 24)) {
            Out << Dir;
            Dir.clear();
        }
    }
    Out << Dir;
    const auto DirEnd = static_cast<std::uint32_t>(Out.tellp());
    std::string Trailer;
    Put32(Trailer, umodtest::kSignature);
    Put32(Trailer, 0);  // the directory starts the file
    Put32(Trailer, DirEnd + static_cast<std::uint32_t>(umodtest::kTrailerSize));
    Put32(Trailer, 1);
    Put32(Trailer, 0);
    Out << Trailer;
    return static_cast<bool>(Out.flush());
}

double MsSince(std::chrono::steady_clock::time_point T0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - T0).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--many") == 0)
        return WriteArchive(argv[3], static_cast<std::uint32_t>(std::atol(argv[2])),
                            [](std::uint32_t) { return std::string(); })
                   ? 0
                   : 1;
    if (argc == 4 && std::strcmp(argv[1], "--long") == 0) {
        const std::string Name(static_cast<std::size_t>(std::atol(argv[2])) << 20, 'W');
        return WriteArchive(argv[3], 1, [&Name](std::uint32_t) { return Name; }) ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: scrynex_open [--many N | --long MIB] ARCHIVE\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir ProgramFolder;
    CommandLineTest::SetCommandLine({ProgramFolder.filePath("scrynex").toStdString(), argv[1]});
    Application->Initialize();
    Application->Title = "Scrynex";

    auto T0 = std::chrono::steady_clock::now();
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Form1->Show();
    const double Open = MsSince(T0);

    QWidget* Viewport = LayerTest::View(Form1->ListBox1)->viewport();
    T0 = std::chrono::steady_clock::now();
    QApplication::processEvents();
    Viewport->grab();
    const double FirstPaint = MsSince(T0);
    T0 = std::chrono::steady_clock::now();
    Viewport->grab();
    const double Repaint = MsSince(T0);

    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    std::printf("%.1f %.1f %.1f %ld\n", Open, FirstPaint, Repaint, Usage.ru_maxrss);
    std::fflush(stdout);
    std::_Exit(Form1->ListBox1->Items->Count() > 0 ? 0 : 1);
}
