# What `make install` and the Debian packages put where. Two components:
# `game` (the program, its manual page and README) and `dev` (the library,
# its headers and test kit, the CMake package and the pkg-config files, the
# guide, its examples and the change list).

# Debian keeps games in /usr/games and compresses manual pages; `make deb`
# turns this on, a plain install keeps bin/ and a page man can read as it is.
option(QZ_DEBIAN_LAYOUT "Install the way the Debian packages lay out their files" OFF)
if(QZ_DEBIAN_LAYOUT)
  set(QZ_GAMEDIR games)
  set(VELM_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/libvelm-dev)
else()
  set(QZ_GAMEDIR ${CMAKE_INSTALL_BINDIR})
  set(VELM_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/velm)
endif()
set(VELM_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Velm)
set(VELM_PCDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The game.
configure_file(docs/qz.6 ${CMAKE_CURRENT_BINARY_DIR}/qz.6 @ONLY)
set(QZ_MANPAGE ${CMAKE_CURRENT_BINARY_DIR}/qz.6)
if(QZ_DEBIAN_LAYOUT)
  add_custom_command(OUTPUT qz.6.gz
    COMMAND gzip -9n -c qz.6 > qz.6.gz
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/qz.6)
  add_custom_target(qz_manpage ALL DEPENDS qz.6.gz)
  set(QZ_MANPAGE ${CMAKE_CURRENT_BINARY_DIR}/qz.6.gz)
endif()
if(TARGET qz)
  install(TARGETS qz RUNTIME DESTINATION ${QZ_GAMEDIR} COMPONENT game)
endif()
install(FILES ${QZ_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)

# The licence beside each component's documents. Debian wants it as a
# machine-readable copyright file, with a changelog, in each package's own
# doc folder; the game's static link is said there to be meant.
if(QZ_DEBIAN_LAYOUT)
  add_custom_command(OUTPUT changelog.gz
    COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/changelog > changelog.gz
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/changelog)
  add_custom_target(qz_changelog ALL DEPENDS changelog.gz)
  set(QZ_DEBIAN_DOCS cmake/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
  install(FILES ${QZ_DEBIAN_DOCS} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)
  install(FILES ${QZ_DEBIAN_DOCS} DESTINATION ${VELM_DOCDIR} COMPONENT dev)
  install(FILES cmake/debian/qz.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
    RENAME qz COMPONENT game)
else()
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)
  install(FILES LICENSE DESTINATION ${VELM_DOCDIR} COMPONENT dev)
endif()

# The library: every header of its folders, at the same relative paths.
set(VELM_TARGETS velm)
if(TARGET velm_testkit)
  add_library(Velm::testkit ALIAS velm_testkit)
  set_target_properties(velm_testkit PROPERTIES EXPORT_NAME testkit)
  list(APPEND VELM_TARGETS velm_testkit)
endif()
install(TARGETS ${VELM_TARGETS} EXPORT VelmTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
foreach(dir screen ui testkit)
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
    install(DIRECTORY ${dir} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velm COMPONENT dev
      FILES_MATCHING PATTERN "*.h")
  endif()
endforeach()
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/docs/library.md)
  install(FILES docs/library.md DESTINATION ${VELM_DOCDIR} COMPONENT dev)
endif()
install(FILES NEWS DESTINATION ${VELM_DOCDIR} COMPONENT dev)
# The guide's examples and examples/hello, each a project of its own that
# builds against the installed library from where it lies.
foreach(example examples/hello docs/examples/first docs/examples/todo)
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${example})
    install(DIRECTORY ${example} DESTINATION ${VELM_DOCDIR}/examples COMPONENT dev)
  endif()
endforeach()

include(CMakePackageConfigHelpers)
install(EXPORT VelmTargets NAMESPACE Velm:: DESTINATION ${VELM_CMAKEDIR} COMPONENT dev)
configure_package_config_file(cmake/VelmConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/VelmConfig.cmake
  INSTALL_DESTINATION ${VELM_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/VelmConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/VelmConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/VelmConfigVersion.cmake
  DESTINATION ${VELM_CMAKEDIR} COMPONENT dev)

# The pkg-config files find the prefix from where they lie, so a staged or
# unpacked tree works as well as the real place.
file(RELATIVE_PATH VELM_PC_PREFIX /prefix/${VELM_PCDIR} /prefix)
string(REGEX REPLACE "/$" "" VELM_PC_PREFIX "${VELM_PC_PREFIX}")
set(VELM_PC_FILES velm)
if(TARGET velm_testkit)
  list(APPEND VELM_PC_FILES velm-testkit)
endif()
foreach(pc ${VELM_PC_FILES})
  configure_file(cmake/${pc}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc DESTINATION ${VELM_PCDIR} COMPONENT dev)
endforeach()

# The Debian packages, one for each component. CPack's configuration lies
# in the top build folder, so a project that takes us in keeps its own.
if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qz)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Qz developers <dev@qz.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME qz)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The game links statically; should it not, dpkg-shlibdeps names what it needs.
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_COMPONENT_GAME_DESCRIPTION [=[two-player falling-block puzzle game for the terminal
Two people play at once on one keyboard, each in a well of 10 by 20
cells, side by side on an 80 by 25 text screen with the statistics and
the key help between them. Full rows are removed, the level rises every
100 pieces, and both players get the same sequence of pieces. The
right-hand player may also steer with the mouse.

The game runs in any xterm-compatible terminal, tmux or the Linux
console.]=])

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libvelm-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# A static library and headers: building with them needs the C and C++
# development files of the compiler it was made with, or a later one.
string(REGEX MATCH "^[0-9]+" VELM_GCC_MAJOR "${CMAKE_CXX_COMPILER_VERSION}")
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libc6-dev | libc-dev, libstdc++-${VELM_GCC_MAJOR}-dev | libstdc++-dev")
set(CPACK_DEBIAN_DEV_PACKAGE_SUGGESTS "cmake, pkg-config")
set(CPACK_COMPONENT_DEV_DESCRIPTION [=[text-mode windowing library for terminal programs (static)
Velm draws windows in the character cells of an emulated PC text screen
shown in a Linux terminal: windows made from templates, an event queue,
focus and hot keys, framed windows, buttons, check boxes, radio buttons,
edit boxes, list boxes, scroll and progress bars, and message boxes.

This package holds the static library, its headers, a CMake package
(find_package(Velm)), pkg-config files, and a test kit that runs a
program's dialogs on an in-memory screen with a virtual clock.]=])

include(CPack)
