// Writes the archive whose stored names hold blanks and a control byte, for
// the completion test.
#include <cstdio>

#include "umodwriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkblanks <archive>\n");
        return 1;
    }
    umodtest::Archive a;
    a.Add("Read Me.txt", "a")
        .Add("Maps\\Two  Words.txt", "b")
        .Add(" Lead.txt", "c")
        .Add("Maps\\Plain.txt", "d")
        .Add("Esc\x1B.txt", "e");
    umodtest::WriteFile(argv[1], a.Build());
    return 0;
}
