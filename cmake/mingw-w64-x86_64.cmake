# Cross build of the Windows program with Debian's mingw-w64 (posix threads):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# Programs are linked statically, so an .exe needs no DLL beside it. Tests run
# under Wine (CMAKE_CROSSCOMPILING_EMULATOR), through cmake/wine-run.sh in a
# prefix of the build tree's own (build-win/wineprefix).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(UMOD_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${UMOD_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${UMOD_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${UMOD_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${UMOD_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(UMOD_WINE NAMES wine wine64)
if(UMOD_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh
                                    ${CMAKE_BINARY_DIR}/wineprefix)
endif()
