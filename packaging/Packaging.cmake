# Debian packages: `cpack -G DEB` in the build tree makes one package per
# install component, xtrova (needs no Qt) and scrynex. Dependencies come from
# the binaries (dpkg-shlibdeps). The packages carry no maintainer scripts: the
# MIME database, the desktop entry cache and the icon cache are refreshed by
# the file triggers that shared-mime-info, desktop-file-utils and the icon
# theme declare on the folders these files go to, as for any Debian package.
# Only the two components are packaged, so the tests, benchmarks and fuzz
# programs, which install nothing, stay out.
set(CPACK_PACKAGE_NAME umodtools)
set(CPACK_PACKAGE_VENDOR "umod tools project")
set(CPACK_PACKAGE_CONTACT "umod tools project <umodtools@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# Each package's documentation folder holds the licence in Debian's
# machine-readable form and a compressed changelog; gzip -n keeps the
# compressed files free of time stamps.
function(umod_package_docs component)
  set(dir ${CMAKE_BINARY_DIR}/packaging/${component})
  set(PACKAGE ${component})
  set(VERSION ${PROJECT_VERSION})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${dir}/changelog @ONLY)
  add_custom_command(
    OUTPUT ${dir}/changelog.gz
    COMMAND gzip -9n -c ${dir}/changelog > ${dir}/changelog.gz
    DEPENDS ${dir}/changelog)
  add_custom_target(${component}_changelog ALL DEPENDS ${dir}/changelog.gz)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${dir}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${component} COMPONENT ${component})
endfunction()

umod_package_docs(xtrova)
set(CPACK_COMPONENTS_ALL xtrova)
if(UMOD_BUILD_GUI)
  umod_package_docs(scrynex)
  list(APPEND CPACK_COMPONENTS_ALL scrynex)
endif()
set(CPACK_COMPONENT_XTROVA_DESCRIPTION
  "lists and extracts umod archives\nxtrova lists the files stored in an umod archive with their lengths and\nextracts all of them, or those matching wildcard patterns, flat into one\nfolder. Comes with its manual page and bash completion.")
set(CPACK_COMPONENT_SCRYNEX_DESCRIPTION
  "desktop browser for umod archives\nScrynex opens an umod archive, shows every stored file and extracts the\nselected file or all files below a destination folder, with the stored\nfolders recreated. German or English interface.")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_XTROVA_PACKAGE_NAME xtrova)
set(CPACK_DEBIAN_SCRYNEX_PACKAGE_NAME scrynex)
# Qt loads its window-system plugin at run time, so the binary does not name it.
set(CPACK_DEBIAN_SCRYNEX_PACKAGE_DEPENDS qt6-qpa-plugins)

include(CPack)
