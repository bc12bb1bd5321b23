# Windows packages, made by CPack from the Windows build:
#   cpack --config build-win/CPackConfig.cmake -B build-win/packages
# scrynex-<version>-win64.exe, an installer made with makensis (Debian's
# nsis, 64-bit stubs): Scrynex in Program Files, a Start menu entry, the
# .umod association (open with Scrynex, the program's icon) and an
# uninstaller in the system's list of programs; it runs silently with /S.
# The uninstaller removes every file and registry entry the installer made
# and leaves the user's settings (%APPDATA%\Scrynex). And
# scrynex-<version>-win64.zip, the portable copy: the stripped scrynex.exe,
# LICENSE and a short readme.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT scrynex)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/README.txt DESTINATION . COMPONENT scrynex)

set(CPACK_GENERATOR "NSIS64;ZIP")
set(CPACK_PACKAGE_NAME Scrynex)
set(CPACK_PACKAGE_VENDOR "umod tools project")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Scrynex umod archive browser")
set(CPACK_PACKAGE_FILE_NAME scrynex-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Scrynex)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Scrynex)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL scrynex)
# The Start menu entry: scrynex.exe captioned "Scrynex".
set(CPACK_PACKAGE_EXECUTABLES scrynex Scrynex)

# The texts below reach the NSIS script as written here.
set(CPACK_VERBATIM_VARIABLES ON)
# 64-bit stubs (Target amd64-unicode), through a wrapper of makensis.
set(CPACK_NSIS_EXECUTABLE ${CMAKE_CURRENT_LIST_DIR}/makensis-amd64.sh)
set(CPACK_NSIS_DISPLAY_NAME Scrynex)
set(CPACK_NSIS_PACKAGE_NAME Scrynex)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/browser/res/scrynex.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/browser/res/scrynex.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME scrynex.exe)
# No page offers to put the program on PATH; it is a window program.
set(CPACK_NSIS_MODIFY_PATH OFF)

# The .umod association, for every user: the type Scrynex.umod opens with
# the installed program and shows its icon. The uninstaller removes the type
# and takes .umod back only while it still names that type.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  WriteRegStr HKLM "Software\Classes\.umod" "" "Scrynex.umod"
  WriteRegStr HKLM "Software\Classes\Scrynex.umod" "" "Umod archive"
  WriteRegStr HKLM "Software\Classes\Scrynex.umod\DefaultIcon" "" "$INSTDIR\scrynex.exe,0"
  WriteRegStr HKLM "Software\Classes\Scrynex.umod\shell\open\command" "" '"$INSTDIR\scrynex.exe" "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
]=])
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  ReadRegStr $0 HKLM "Software\Classes\.umod" ""
  StrCmp $0 "Scrynex.umod" 0 +2
    DeleteRegKey HKLM "Software\Classes\.umod"
  DeleteRegKey HKLM "Software\Classes\Scrynex.umod"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
]=])
# The installer's own key, Software\<vendor>\Scrynex, goes with the
# uninstaller; its vendor key, made with it, goes too once empty. This runs
# after the template's own removal of that key (where the Start menu's extra
# entries are removed).
set(CPACK_NSIS_DELETE_ICONS_EXTRA "  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"")

include(CPack)
