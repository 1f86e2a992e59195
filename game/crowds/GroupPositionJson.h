#pragma once
// Formation files: {"positions": [[x, y, z], ...]}, one slot per inner array in slot-id order,
// positions local to the crowd's object; numbers after the third are ignored.
//
// GroupPositionJson is the design-time writer: put it on an object whose empty children mark
// the slots, run the scene once, and it writes the children's local positions under `path` in
// the data folder, named after its object.
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"

class GroupPositionJson : public bt::Behaviour {
public:
    struct GroupPosition {
        std::vector<std::vector<float>> positions;
    };

    std::string path = "/res/json/";

    // Reads a formation file; throws, naming `source`, for text that is not JSON, a missing or
    // malformed "positions" list, an inner array of fewer than three numbers or a number that
    // is not finite.
    static GroupPosition Read(const std::string& text, const std::string& source);
    static std::string Write(const GroupPosition& record);

    void start() override;
};
