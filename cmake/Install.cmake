# `cmake --install` (and `make install PREFIX=...`): the game in bin/, its assets in
# share/bluetide/assets, a desktop entry and its icon where desktops look for them.
include(GNUInstallDirs)

set(BLUETIDE_INSTALL_ASSETS_DIR ${CMAKE_INSTALL_DATADIR}/bluetide/assets)
# The installed game finds its assets relative to its own executable, so a prefix can move.
file(RELATIVE_PATH BLUETIDE_ASSETS_FROM_BIN
  /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${BLUETIDE_INSTALL_ASSETS_DIR})
target_compile_definitions(bluetide_app PRIVATE BLUETIDE_INSTALLED_ASSETS="${BLUETIDE_ASSETS_FROM_BIN}")

install(TARGETS bluetide RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${BLUETIDE_INSTALL_ASSETS_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/bluetide.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/bluetide-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME bluetide.png)
endforeach()
