# bluetide_embed_file(TARGET FUNCTION FILE): adds to TARGET a source defining
# `std::span<const std::uint8_t> FUNCTION()`, the bytes of FILE (made again when FILE changes).
function(bluetide_embed_file target function file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
  set(source ${CMAKE_BINARY_DIR}/embedded/${function}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Made by cmake/EmbedFile.cmake from ${file}.
#include <cstdint>
#include <span>

namespace {
const std::uint8_t bytes[] = {
${bytes}};
} // namespace

std::span<const std::uint8_t> ${function}() { return bytes; }
")
  target_sources(${target} PRIVATE ${source})
endfunction()
