#pragma once
// The first look at any JSON text the engine reads, before a reader walks it: the readers
// recurse as deep as the text nests (a file nested 100,000 deep would overflow the stack), and a
// number beyond the range of a double would become infinity or a library error without a place.
// Templates, animation assets, materials, project settings, input scripts and every text asset
// read through Data go through checkJsonText first.
#include <optional>
#include <string>
#include <string_view>

namespace bt {

// Arrays and objects nested deeper than this are refused (docs/templates.md).
inline constexpr int kMaxJsonDepth = 256;

// Nothing when `text` nests at most kMaxJsonDepth arrays and objects and every number fits a
// double; else "line L, column C: what is wrong". Whether the text is otherwise valid JSON is the
// parser's business.
std::optional<std::string> checkJsonText(std::string_view text);

// True when `v` is finite and within the range of a float: what a float field may take (a JSON
// 1e39 is a fine double but infinity as a float).
bool fitsFloat(double v);

} // namespace bt
