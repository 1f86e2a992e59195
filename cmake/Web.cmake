# The browser build of the executable: bluetide.js and bluetide.wasm, the assets packed into
# bluetide.data (mounted at /assets), beside the page's own files from web/ (scripts/web-page
# puts them in place with the service worker's list of files).
target_compile_definitions(bluetide_app PRIVATE BLUETIDE_ASSETS_DIR="/assets" BLUETIDE_INSTALLED_ASSETS="/assets")
set_target_properties(bluetide PROPERTIES SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${BLUETIDE_WEB_OUTPUT_DIR})
target_link_options(bluetide PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sMAXIMUM_MEMORY=2147483648
  -sTOTAL_STACK=8388608
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXIT_RUNTIME=0
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency']"
  # SDL's audio resumes the page's sound on the first touch, click or key with these (a file,
  # since the names start with a $ that no shell quoting survives here).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/link/library-funcs.json
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  # Debian's fonts, at the places below /fonts that engine/render/SystemFonts.h names; of the
  # Chinese fallback (4 MB) only the characters the game's texts use (scripts/web-font-subset).
  "SHELL:--preload-file ${BLUETIDE_FONTS_DIR}/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf@/fonts/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts/DroidSansFallbackFull.ttf@/fonts/droid/DroidSansFallbackFull.ttf")
file(GLOB_RECURSE web_texts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*.json
  ${PROJECT_SOURCE_DIR}/game/*.cpp ${PROJECT_SOURCE_DIR}/game/*.h)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/fonts/DroidSansFallbackFull.ttf
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/web-font-subset ${BLUETIDE_FONTS_DIR}/droid/DroidSansFallbackFull.ttf
          ${CMAKE_BINARY_DIR}/fonts/DroidSansFallbackFull.ttf ${PROJECT_SOURCE_DIR}
  DEPENDS ${web_texts} ${PROJECT_SOURCE_DIR}/scripts/web-font-subset VERBATIM)
add_custom_target(bt_web_font_subset DEPENDS ${CMAKE_BINARY_DIR}/fonts/DroidSansFallbackFull.ttf)
add_dependencies(bluetide bt_web_font_subset)
# A changed asset or font packs the data again.
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET bluetide APPEND PROPERTY LINK_DEPENDS ${web_assets} ${CMAKE_BINARY_DIR}/fonts/DroidSansFallbackFull.ttf)
# Extra link options for looking into a fault, e.g. -sASSERTIONS=1 (make web WEB_LINK_EXTRA=...).
set(BLUETIDE_WEB_LINK_EXTRA "" CACHE STRING "Extra emscripten link options")
if(BLUETIDE_WEB_LINK_EXTRA)
  separate_arguments(web_link_extra UNIX_COMMAND "${BLUETIDE_WEB_LINK_EXTRA}")
  target_link_options(bluetide PRIVATE ${web_link_extra})
endif()
