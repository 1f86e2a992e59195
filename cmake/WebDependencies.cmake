# Third-party libraries of the browser build (emscripten): built from Debian's source packages
# by scripts/web-deps into BLUETIDE_WEB_PREFIX; the header-only parts are copies of the system's
# Debian headers there. The targets have the same names as the desktop build's.
set(BLUETIDE_WEB_PREFIX "" CACHE PATH "Where scripts/web-deps put the browser build's libraries")
if(NOT BLUETIDE_WEB_PREFIX OR NOT EXISTS "${BLUETIDE_WEB_PREFIX}/stamps")
  message(FATAL_ERROR "the browser build needs BLUETIDE_WEB_PREFIX from scripts/web-deps (make web runs it)")
endif()
set(web_include ${BLUETIDE_WEB_PREFIX}/include)
set(web_lib ${BLUETIDE_WEB_PREFIX}/lib)

function(bt_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(name ${ARGN})
    if(NOT EXISTS ${web_lib}/lib${name}.a)
      message(FATAL_ERROR "${web_lib}/lib${name}.a is missing: run scripts/web-deps")
    endif()
    list(APPEND libs ${web_lib}/lib${name}.a)
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_INCLUDE_DIRECTORIES "${web_include};${web_include}/SDL2;${web_include}/recastnavigation")
endfunction()

bt_web_library(SQLite::SQLite3 sqlite3)
bt_web_library(bt_web_sdl SDL2)
bt_web_library(bt_web_mixer SDL2_mixer vorbisfile vorbis ogg)
bt_web_library(bt_web_recast DetourTileCache DetourCrowd Detour Recast)
bt_web_library(bt_web_freetype freetype)
set_property(TARGET bt_web_freetype APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${web_include}/freetype2")
bt_web_library(PkgConfig::STB stb)
set_property(TARGET PkgConfig::STB APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${web_include}/stb")

add_library(bt_warnings INTERFACE)
target_compile_options(bt_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter
  $<$<BOOL:${BLUETIDE_WERROR}>:-Werror>)

add_library(bt_third_core INTERFACE)
target_include_directories(bt_third_core SYSTEM INTERFACE ${web_include})
target_compile_definitions(bt_third_core INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL
  SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)

add_library(bt_third_recast INTERFACE)
target_link_libraries(bt_third_recast INTERFACE bt_web_recast)
add_library(bt_third_audio INTERFACE)
target_link_libraries(bt_third_audio INTERFACE bt_web_mixer bt_web_sdl PkgConfig::STB)
add_library(bt_third_gl INTERFACE)
target_link_libraries(bt_third_gl INTERFACE bt_web_sdl PkgConfig::STB bt_web_freetype)
add_library(bt_third_platform INTERFACE)
target_link_libraries(bt_third_platform INTERFACE SQLite::SQLite3 bt_web_sdl)
add_library(bt_third_cli INTERFACE)
target_include_directories(bt_third_cli SYSTEM INTERFACE ${web_include})

# Wasm exceptions (the engine catches at every callback) and tail calls (the task type's
# symmetric transfer); no ASYNCIFY, which refuses tail calls: the browser drives the frames.
add_compile_options(-fwasm-exceptions -mtail-call)
add_link_options(-fwasm-exceptions -mtail-call)
