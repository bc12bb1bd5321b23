// Writes the sample archive that the README runs the programs on.
#include <cstdio>

#include "umodwriter.h"

int main(int argc, char** argv) {
    // Exactly one argument, the archive path, is accepted; otherwise the usage line goes to stderr
    // and the exit code is 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: mksample <archive>\n");
        return 1;
    }
    umodtest::Archive a;
    // Names use "\\" between folders; the split after \xDC keeps 'b' from being read as another
    // hex digit, and Empty.txt gives a zero-length entry.
    a.Add("Readme.txt", "Sample archive made by the umod tools build.\r\n")
        .Add("System\\Sample.ini", "[Sample]\r\nName=Scrynex\r\n")
        .Add("System\\Sample.int", "[Public]\r\nObject=(Name=Sample)\r\n")
        .Add(
            "Maps\\D\xFC"
            "ne.txt",
            "Map notes: D\xFC"
            "ne (the name has a byte from 0x80 up).\r\n")
        .Add(
            "Textures\\\xC4rger\\\xDC"
            "bersicht.txt",
            "Folder and file names in Windows-1252.\r\n")
        .Add("Help\\Empty.txt", "");
    umodtest::WriteFile(argv[1], a.Build());
    return 0;
}
