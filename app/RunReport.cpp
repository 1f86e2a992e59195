#include "app/RunReport.h"

#include <fstream>
#include <variant>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/storage/Settings.h"

namespace app {

using bt::Data;

Data buildReport(bt::Engine& engine, std::int64_t frames) {
    Data r = Data::object();
    r["frames"] = frames;
    r["seed"] = static_cast<std::int64_t>(engine.options().seed);
    Data stored = Data::object();
    for (const auto& [key, value] : bt::settings().entries())
        stored[key] = std::visit([](const auto& v) { return Data(v); }, value);
    r["stored"] = stored;
    Data counts = Data::object();
    counts["info"] = bt::log::count(bt::log::Level::Info);
    counts["warning"] = bt::log::count(bt::log::Level::Warning);
    counts["error"] = bt::log::count(bt::log::Level::Error);
    r["log"] = counts;
    Data errors = Data::array();
    for (const auto& e : bt::log::firstErrors(20)) errors.push(e);
    r["errors"] = errors;
    for (auto& [name, value] : bt::report::collect()) r[name] = std::move(value);
    return r;
}

Data buildSceneDump(bt::Engine& engine) {
    Data objects = Data::array();
    engine.scene().forEachObject([&](bt::SceneObject& o) {
        Data d = Data::object();
        d["path"] = o.uniquePath();
        d["name"] = o.name();
        d["layer"] = o.layer();
        d["activeSelf"] = o.activeSelf();
        d["activeInHierarchy"] = o.activeInHierarchy();
        d["position"] = bt::toData(o.transform().position());
        Data types = Data::array();
        Data parts = Data::object();
        for (const auto& c : o.components()) {
            const bt::TypeInfo* t = c->typeInfo();
            const std::string name = t ? t->name() : std::string("(unregistered)");
            types.push(name);
            Data described = Data::object();
            c->describe(described);
            if (described.size() > 0) parts[name] = std::move(described);
        }
        d["components"] = types;
        if (parts.size() > 0) d["ui"] = parts;
        objects.push(std::move(d));
    });
    Data dump = Data::object();
    dump["frame"] = engine.clock().frameCount();
    dump["screen"] = Data(Data::Array{Data(engine.screenWidth()), Data(engine.screenHeight())});
    dump["objects"] = objects;
    return dump;
}

bool writeJsonFile(const std::string& file, const Data& data) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << data.dump(2) << "\n";
    out.close();
    if (!out) {
        bt::log::error("cannot write " + file);
        return false;
    }
    return true;
}

} // namespace app
