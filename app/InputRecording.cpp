/*
 * Writes input events to a file as text lines, flushing after each; attach() hands the queue a
 * callback holding `this`, so the object must outlive it, and one failed write ends the recording.
 */
#include "app/InputRecording.h"

namespace app {

bool InputRecording::open(const std::string& file) {
    out_.open(file, std::ios::binary | std::ios::trunc);
    good_ = out_.is_open();
    return good_;
}

void InputRecording::attach(bt::InputQueue& input) {
    input.setRecorder([this](const bt::InputEvent& e) { write(e); });
}

void InputRecording::write(const bt::InputEvent& event) {
    if (!good_) return;
    out_ << bt::formatInputEvent(event) << '\n';
    out_.flush();
    good_ = static_cast<bool>(out_);
}

} // namespace app
