/*
 * Converts between formation text and lists of slot positions, and exports such a list from a
 * scene object's children. Read checks every entry before it returns, so a caller gets either a
 * complete record or an exception. Write does the reverse, and start() feeds it the children and
 * saves the result. Order is kept throughout, because GroupView numbers its slots by a position's
 * place in the list.
 */
#include "game/crowds/GroupPositionJson.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Data.h"
#include "engine/scene/SceneObject.h"
#include "game/common/JsonStorage.h"
#include "game/crowds/CrowdLimits.h"

GroupPositionJson::GroupPosition GroupPositionJson::Read(const std::string& text, const std::string& source) {
    std::string error;
    const auto data = bt::Data::parse(text, &error);
    if (!data) throw std::runtime_error(source + ": not a formation file: " + error);
    const bt::Data* list = data->isObject() ? data->find("positions") : nullptr;
    if (!list || !list->isArray()) throw std::runtime_error(source + ": a formation file needs a \"positions\" array");
    if (list->size() > static_cast<std::size_t>(MaxCrowdFighters))
        throw std::runtime_error(source + ": " + std::to_string(list->size()) + " positions; a crowd has at most " +
                                 std::to_string(MaxCrowdFighters) + " fighters");
    GroupPosition record;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const bt::Data& item = (*list)[i];
        const std::string where = source + ": /positions/" + std::to_string(i);
        // GroupView::buildFromFile indexes the first three numbers without a check, so the minimum
        // length has to be enforced here.
        if (!item.isArray() || item.size() < 3) throw std::runtime_error(where + ": expected an array of at least 3 numbers");
        std::vector<float> position;
        for (std::size_t k = 0; k < item.size(); ++k) {
            if (!item[k].isNumber()) throw std::runtime_error(where + "/" + std::to_string(k) + ": expected a number");
            const double v = item[k].asDouble();
            const auto f = static_cast<float>(v);
            // Tested after narrowing: 1e39 is finite as a double but becomes infinite as a float.
            if (!std::isfinite(f)) throw std::runtime_error(where + "/" + std::to_string(k) + ": the number is not finite");
            position.push_back(f);
        }
        record.positions.push_back(std::move(position));
    }
    return record;
}

std::string GroupPositionJson::Write(const GroupPosition& record) {
    bt::Data list = bt::Data::array();
    for (const auto& p : record.positions) {
        bt::Data item = bt::Data::array();
        for (float v : p) item.push(v);
        list.push(std::move(item));
    }
    bt::Data root = bt::Data::object();
    root["positions"] = std::move(list);
    return root.dump();
}

void GroupPositionJson::start() {
    GroupPosition record;
    // Child order becomes slot order. Without children the list is empty, which Read accepts.
    for (std::size_t i = 0; i < object().childCount(); ++i) {
        const bt::Vec3 p = object().child(i)->transform().localPosition();
        record.positions.push_back({p.x, p.y, p.z});
    }
    storage::JsonStorage::save(object().name(), *bt::Data::parse(Write(record)), path);
}
