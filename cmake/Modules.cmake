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

