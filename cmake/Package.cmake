# The desktop side of an install (bash completion, a menu entry with its icon and launcher), the
# Debian package cpack -G DEB makes from the whole install, and an uninstall target.

# Completion: bash-completion loads completions/NAME when NAME is first completed, so the one
# script goes in under each tool's name.
foreach(tool IN ITEMS grimloft mkgrimloft wadinfo)
    install(FILES dist/grimloft.bash RENAME ${tool}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endforeach()
install(PROGRAMS dist/grimloft-play DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/grimloft)
install(FILES dist/grimloft.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# A desktop entry needs the launcher's absolute path, and the prefix is only known at install
# time (cpack installs under /usr, a user under --prefix), so the entry is written then.
install(CODE "
    set(GRIMLOFT_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/grimloft/grimloft-play\")
    configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/dist/grimloft.desktop.in\"
                   \"${CMAKE_CURRENT_BINARY_DIR}/dist/grimloft.desktop\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
         TYPE FILE FILES \"${CMAKE_CURRENT_BINARY_DIR}/dist/grimloft.desktop\")
")

# Removes what the last cmake --install of this build folder put in place, as its manifest lists.
add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_CURRENT_BINARY_DIR}/install_manifest.txt
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/Uninstall.cmake
    COMMENT "Removing the files the last install put in place")

set(CPACK_PACKAGE_NAME grimloft)
set(CPACK_PACKAGE_VENDOR "The grimloft developers")
set(CPACK_PACKAGE_CONTACT "The grimloft developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Minesweeper in Doom: hidden Cyberdemons on a board level")
# The package's long description, in lines short enough for dpkg and apt to show as they are.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "grimloft deals a fresh game of hidden Cyberdemons onto an 8 by 8 board"
    "level in a WAD file and starts a Doom engine on it; every vault's walls"
    "say how many of them stand around it. mkgrimloft builds the board level,"
    "wadinfo lists what a WAD holds. The WAD toolkit library they are built"
    "on comes with its headers and CMake package.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the tools link are found by dpkg-shlibdeps; a release build links only libc.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A board needs zdbsp for its nodes and an IWAD for its textures; any of the engines plays it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "zdbsp, freedoom | doom-wad")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "chocolate-doom | crispy-doom | dsda-doom | woof-doom, bash-completion")
include(CPack)
