# Third-party libraries, all from Debian packages (scripts/install-deps names them).
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(glm REQUIRED)
find_package(spdlog REQUIRED)
find_package(CLI11 REQUIRED)
find_package(SDL2 REQUIRED)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
find_library(DETOUR_TILECACHE_LIB DetourTileCache REQUIRED)

add_library(bt_warnings INTERFACE)
target_compile_options(bt_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter
  $<$<BOOL:${BLUETIDE_WERROR}>:-Werror>)

# glm is used with radians, left-handed helpers and quaternion extensions.
add_library(bt_third_core INTERFACE)
target_link_libraries(bt_third_core INTERFACE glm::glm spdlog::spdlog nlohmann_json::nlohmann_json
  Threads::Threads)
target_compile_definitions(bt_third_core INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL
  SPDLOG_FMT_EXTERNAL)

add_library(bt_third_recast INTERFACE)
target_include_directories(bt_third_recast INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(bt_third_recast INTERFACE ${DETOUR_TILECACHE_LIB} ${DETOUR_CROWD_LIB}
  ${DETOUR_LIB} ${RECAST_LIB})

add_library(bt_third_audio INTERFACE)
# libvorbisfile reads Ogg clip headers and lengths without a sound device; it is made for
# files that may be damaged (SDL2_mixer decodes with it too). SDL2_mixer's headers only: the
# library is opened when sound starts (engine/audio/MixerLibrary.h).
target_link_libraries(bt_third_audio INTERFACE SDL2::SDL2 PkgConfig::VORBISFILE)
target_include_directories(bt_third_audio INTERFACE ${SDL2_MIXER_INCLUDE_DIRS})

add_library(bt_third_gl INTERFACE)
# FreeType rasterises text (it is made for fonts that may be damaged); stb reads and writes PNG.
target_link_libraries(bt_third_gl INTERFACE SDL2::SDL2 PkgConfig::EPOXY PkgConfig::STB PkgConfig::FREETYPE)

add_library(bt_third_platform INTERFACE)
# The dynamic loader's dlopen: the window's GL libraries are loaded ahead (GlPreload.h).
target_link_libraries(bt_third_platform INTERFACE SQLite::SQLite3 SDL2::SDL2 ${CMAKE_DL_LIBS})

add_library(bt_third_cli INTERFACE)
target_link_libraries(bt_third_cli INTERFACE CLI11::CLI11)

if(BLUETIDE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(BLUETIDE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "BLUETIDE_FUZZ needs clang (libFuzzer): use the fuzz preset")
  endif()
  # Coverage guides the fuzzer through the engine (bluetide_engine_module); the game's
  # coroutines meet a clang 14 fault under it ("difference across sections"), and the game
  # only registers its types for the targets, so it is built with the sanitizers alone.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
