// Input script lines: parsed or refused naming the line; what parses formats and parses back
// to the same script.
#include <cstdlib>

#include "engine/core/Input.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto events = bt::parseInputScript(fuzz::text(data, size), error);
    if (!events) {
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    const std::string text = bt::formatInputScript(*events);
    auto again = bt::parseInputScript(text, error);
    if (!again || bt::formatInputScript(*again) != text) std::abort();
    return 0;
}
