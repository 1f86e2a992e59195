#pragma once
// `--record FILE`: every input event the game takes is written to FILE as it is taken, one line
// of an input script each, so a run that crashes or is killed still leaves its recording up to
// the last event, and a long session holds none of it in memory.
#include <fstream>
#include <string>

#include "engine/core/Input.h"

namespace app {

class InputRecording {
public:
    // Creates (or empties) `file`; false when it cannot be written.
    bool open(const std::string& file);
    // Records into the open file from now on.
    void attach(bt::InputQueue& input);
    // True while every event so far reached the file.
    bool good() const { return good_; }

private:
    void write(const bt::InputEvent& event);

    std::ofstream out_;
    bool good_ = true;
};

} // namespace app
