#pragma once
// A broken clip or controller file: the message names the file, the place in it (a JSON
// pointer) and what is wrong.
#include <stdexcept>

namespace bt {

class AnimationAssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace bt
