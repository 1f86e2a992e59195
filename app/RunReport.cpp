/*
 * Gathers a run's results and the state of its scene into Data trees, and writes such trees to
 * disk as JSON. buildReport() and buildSceneDump() only read from the engine, settings, log and
 * report sections and return what they found. Writing is a separate step, and writeJsonFile()
 * serves other callers' data just as well.
 */
#include "app/RunReport.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/storage/DurableFile.h"
#include "engine/storage/Settings.h"
#include "engine/storage/SettingsData.h"

namespace app {

namespace fs = std::filesystem;
using bt::Data;

Data buildReport(bt::Engine& engine, std::int64_t frames) {
    Data r = Data::object();
    r["frames"] = frames;
    r["seed"] = static_cast<std::int64_t>(engine.options().seed);
    r["stored"] = bt::settingsData(bt::settings().entries());
    Data counts = Data::object();
    counts["info"] = bt::log::count(bt::log::Level::Info);
    counts["warning"] = bt::log::count(bt::log::Level::Warning);
    counts["error"] = bt::log::count(bt::log::Level::Error);
    r["log"] = counts;
    Data errors = Data::array();
    // Only the first 20 messages are listed, while the count above covers every error, so the two
    // can differ.
    for (const auto& e : bt::log::firstErrors(20)) errors.push(e);
    r["errors"] = errors;
    // The collected sections go in last, so one named like a key set above, such as `frames`,
    // would take that key's place.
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
            // A component without type information still gets an entry, so the list has one name
            // per component.
            const std::string name = t ? t->name() : std::string("(unregistered)");
            types.push(name);
            Data described = Data::object();
            c->describe(described);
            // Components that describe nothing are left out here, and an object where none does
            // gets no `ui` key at all.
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

bool writeJsonFile(const std::string& file, const Data& data, std::string& error) {
    const std::string text = data.dump(2) + "\n";
    std::error_code ec;
    // A pipe or a device is written as it is; a file is replaced whole or not at all, so a full
    // disk never leaves half a report behind.
    if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) {
        std::ofstream out(file, std::ios::binary);
        out << text;
        // Closing flushes what is still buffered, so the test below also sees a write that fails
        // only at that point.
        out.close();
        if (out) return true;
        error = "cannot write " + file;
    } else if (bt::writeFileDurably(file, text, error)) {
        return true;
    }
    // Both ways of writing end here on failure, with `error` filled in by whichever was taken, so
    // the log gets one message.
    bt::log::error(error);
    return false;
}

} // namespace app
