# bluetide_engine_module(NAME DEPS ...): engine/NAME/*.cpp becomes the static library engine_NAME.
function(bluetide_engine_module name)
  cmake_parse_arguments(MOD "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/${name}/*.cpp)
  # engine/platform/browser/ is the browser's platform layer, built only there.
  if(NOT EMSCRIPTEN)
    list(FILTER sources EXCLUDE REGEX "/engine/platform/browser/")
  endif()
  add_library(engine_${name} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(engine_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(engine_${name} PUBLIC ${MOD_DEPS} PRIVATE bt_warnings)
  if(BLUETIDE_FUZZ)
    target_compile_options(engine_${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()


# bluetide_game_rung(NAME FOLDERS ... [EXCLUDE file ...] [BELOW target]): the game's folders
# game/FOLDER/*.cpp (less the EXCLUDEd files, given relative to game/) become the static library
# game_NAME, which links the rung BELOW it and nothing else: the rungs stand in one fixed order
# (docs/game-layers.md), and a static library's symbols serve only the ones linked before it, so
# a rung that calls into one above it fails to link.
function(bluetide_game_rung name)
  cmake_parse_arguments(RUNG "" "BELOW" "FOLDERS;EXCLUDE" ${ARGN})
  set(sources)
  foreach(folder IN LISTS RUNG_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/game/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(file IN LISTS RUNG_EXCLUDE)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/game/${file})
  endforeach()
  add_library(game_${name} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(game_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(game_${name} PUBLIC ${RUNG_BELOW} PRIVATE bt_warnings)
  # The rungs bottom first, for the check that no rung uses a symbol of one above it.
  set_property(GLOBAL APPEND PROPERTY BLUETIDE_GAME_RUNGS game_${name})
endfunction()
