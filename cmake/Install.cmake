# `cmake --install` (and `make install PREFIX=...`): the game in bin/, its assets in
# share/games/bluetide/assets, a desktop entry, its icon, the AppStream metainfo and the manual
# page where desktops, software centres and man look for them. The Debian package
# (packaging/make-deb) moves the executable to games/, beside bin/, which changes nothing for it.
include(GNUInstallDirs)

set(BLUETIDE_INSTALL_ASSETS_DIR ${CMAKE_INSTALL_DATADIR}/games/bluetide/assets)
# The installed game finds its assets relative to its own executable, so a prefix can move.
file(RELATIVE_PATH BLUETIDE_ASSETS_FROM_BIN
  /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${BLUETIDE_INSTALL_ASSETS_DIR})
target_compile_definitions(bluetide_app PRIVATE BLUETIDE_INSTALLED_ASSETS="${BLUETIDE_ASSETS_FROM_BIN}")

# The manual page says the version and where to report problems.
configure_file(${PROJECT_SOURCE_DIR}/packaging/bluetide.6.in ${CMAKE_BINARY_DIR}/packaging/bluetide.6 @ONLY)

install(TARGETS bluetide RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${BLUETIDE_INSTALL_ASSETS_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/bluetide.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/bluetide-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME bluetide.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/bluetide.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME org.bluetide.BlueTide.metainfo.xml)
install(FILES ${CMAKE_BINARY_DIR}/packaging/bluetide.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
