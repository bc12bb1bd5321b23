// Compiled as program code is (browser_objects): the layer's headers are in
// reach and Qt's are not. The compiler answers the question itself, so the
// answer does not hang on any compiler's wording, and the program reports it.
#include "Forms.h"

#include <cstdio>

#if __has_include(<QWidget>) || __has_include(<QtWidgets/QWidget>) || __has_include(<QObject>) || \
    __has_include(<QtCore/QObject>)
constexpr bool programCodeSeesQt = true;
#else
constexpr bool programCodeSeesQt = false;
#endif

int main() {
    if (programCodeSeesQt) {
        std::fputs("program code can include a Qt header\n", stderr);
        return 1;
    }
    return 0;
}
