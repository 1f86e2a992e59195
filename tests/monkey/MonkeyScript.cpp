#include "tests/monkey/MonkeyScript.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>

namespace monkey {

namespace {

struct Event {
    std::int64_t frame;
    nlohmann::ordered_json line;
};

const char* const kKeys[] = {"Left", "Right", "A", "D", "PadLeft", "PadRight"};

class Writer {
public:
    explicit Writer(const ScriptOptions& o) : o_(o), rng_(o.seed) {}

    // Bursts of clicking on everything, and stretches of play long enough for a level to reach
    // its end, so the result panels open too.
    std::vector<Event> write() {
        const std::vector<std::vector<std::string>> targets = clickTargets(o_.window, o_.roots);
        std::int64_t frame = 1;
        bool burst = true; // the game panel's buttons are there only before the start
        while (frame < o_.frames) {
            const std::int64_t end = frame + (burst ? between(60, 400) : between(900, 2700));
            while (frame < end && frame < o_.frames) {
                const double roll = uniform();
                if (burst) {
                    frame += between(1, 12);
                    if (roll < 0.5) click(frame, pick(targets));
                    else if (roll < 0.65) frame = drag(frame);
                    else if (roll < 0.75) tap(frame);
                    else if (roll < 0.92) frame = holdKey(frame);
                    else stray(frame);
                } else {
                    frame += between(15, 150);
                    if (roll < 0.45) frame = holdKey(frame);
                    else if (roll < 0.8) frame = drag(frame);
                    else if (roll < 0.85) stray(frame);
                    else if (roll < 0.9) tap(frame);
                    // A result panel may be up by now: answer it now and then.
                    else click(frame, pick(targets));
                }
            }
            burst = !burst || !o_.playStretches;
        }
        std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
        return std::move(events_);
    }

private:
    double uniform() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
    bool chance(double p) { return uniform() < p; }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    int x() { return between(-20, o_.screenWidth + 20); } // a little off screen too
    int y() { return between(-20, o_.screenHeight + 20); }

    void add(std::int64_t frame, nlohmann::ordered_json line) {
        if (frame >= o_.frames) return;
        line["frame"] = frame;
        events_.push_back({frame, std::move(line)});
    }
    void pointer(std::int64_t frame, const char* type, int px, int py) {
        add(frame, {{"frame", 0}, {"type", type}, {"x", px}, {"y", py}});
    }
    // A panel (or the host's overlays) at random, then one of its controls: a panel with many
    // controls is clicked no more often than one with a single choice.
    const std::string& pick(const std::vector<std::vector<std::string>>& groups) {
        const auto& group = groups[between(0, static_cast<int>(groups.size()) - 1)];
        return group[between(0, static_cast<int>(group.size()) - 1)];
    }

    void click(std::int64_t frame, const std::string& target) {
        add(frame, {{"frame", 0}, {"type", "click"}, {"target", target}, {"optional", true}});
        // Now and then a double click, as an impatient player does.
        if (chance(0.15)) add(frame + between(0, 3), {{"frame", 0}, {"type", "click"}, {"target", target}, {"optional", true}});
    }
    void tap(std::int64_t frame) {
        const int px = x(), py = y();
        pointer(frame, "down", px, py);
        pointer(frame + between(0, 6), "up", px, py);
    }
    std::int64_t drag(std::int64_t frame) {
        int px = x(), py = y();
        pointer(frame, "down", px, py);
        const int moves = between(1, 40);
        for (int i = 0; i < moves; ++i) {
            frame += between(0, 2);
            px += between(-60, 60);
            py += between(-20, 20);
            pointer(frame, "move", px, py);
        }
        if (!chance(0.05)) pointer(frame + between(0, 3), "up", px, py); // sometimes never let go
        return frame;
    }
    std::int64_t holdKey(std::int64_t frame) {
        const char* key = kKeys[between(0, 5)];
        add(frame, {{"frame", 0}, {"type", "key"}, {"key", key}, {"down", true}});
        // Both sides at once now and then.
        if (chance(0.2)) {
            const char* other = kKeys[between(0, 5)];
            add(frame + between(0, 10), {{"frame", 0}, {"type", "key"}, {"key", other}, {"down", true}});
            add(frame + between(10, 60), {{"frame", 0}, {"type", "key"}, {"key", other}, {"down", false}});
        }
        const std::int64_t up = frame + between(1, 90);
        if (!chance(0.05)) add(up, {{"frame", 0}, {"type", "key"}, {"key", key}, {"down", false}});
        return chance(0.5) ? frame : up; // steering while clicking, or not
    }
    // Events out of their pairs: a release with nothing pressed, a move with nothing held, a
    // key let go that was never down.
    void stray(std::int64_t frame) {
        const double roll = uniform();
        if (roll < 0.35) pointer(frame, "up", x(), y());
        else if (roll < 0.7) pointer(frame, "move", x(), y());
        else add(frame, {{"frame", 0}, {"type", "key"}, {"key", kKeys[between(0, 5)]}, {"down", false}});
    }

    const ScriptOptions& o_;
    std::mt19937_64 rng_;
    std::vector<Event> events_;
};

} // namespace

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The template at `path` ("panels/Game") from the first root that has it.
std::optional<Json> readTemplate(const std::vector<fs::path>& roots, const std::string& path) {
    for (const fs::path& root : roots) {
        std::ifstream in(root / (path + ".json"));
        if (!in) continue;
        Json j = Json::parse(in, nullptr, false);
        if (!j.is_discarded()) return j;
    }
    return std::nullopt;
}

// The buttons of one panel, found by walking its template and the templates it nests.
class ButtonFinder {
public:
    ButtonFinder(const std::vector<fs::path>& roots, std::vector<std::string>& out) : roots_(roots), out_(out) {}

    void panel(const Json& root, const std::string& at) {
        walk(root, at, 0);
        for (const auto& [ref, keys] : lists_)
            if (auto it = ids_.find(ref); it != ids_.end())
                for (const std::string& key : keys) out_.push_back(it->second + "/" + key);
    }

private:
    void walk(const Json& node, const std::string& at, int depth) {
        if (depth > 32) return;
        if (node.contains("template") && node["template"].is_string())
            if (auto nested = readTemplate(roots_, node["template"].get<std::string>())) walk(*nested, at, depth + 1);
        if (node.contains("id") && node["id"].is_string()) ids_.emplace(node["id"].get<std::string>(), at);
        for (const Json& c : node.value("components", Json::array())) component(c, at);
        for (const Json& child : node.value("children", Json::array())) {
            std::string name = child.value("name", "");
            if (name.empty() && child.contains("template"))
                if (auto nested = readTemplate(roots_, child["template"].get<std::string>())) name = nested->value("name", "");
            walk(child, at + "/" + name, depth + 1);
        }
    }
    void component(const Json& c, const std::string& at) {
        const Json fields = c.value("fields", Json::object());
        if (c.value("type", "") == "Button" && !quits(fields)) out_.push_back(at);
        // A panel that makes one item per skin under its content object (the skin panel).
        if (fields.contains("skins") && fields.contains("content") && fields["content"].contains("ref")) {
            std::vector<std::string> keys;
            for (const Json& row : fields["skins"])
                if (row.contains("key")) keys.push_back(row["key"].get<std::string>());
            lists_.emplace_back(fields["content"]["ref"].get<std::string>(), keys);
        }
    }
    // A button wired to an operation "Quit" ends the run: the monkey leaves it alone.
    static bool quits(const Json& fields) {
        for (const Json& call : fields.value("calls", Json::array()))
            if (call.is_array() && call.size() >= 3 && call[2] == "Quit") return true;
        return false;
    }

    const std::vector<fs::path>& roots_;
    std::vector<std::string>& out_;
    std::map<std::string, std::string> ids_;
    std::vector<std::pair<std::string, std::vector<std::string>>> lists_;
};

} // namespace

std::vector<std::vector<std::string>> clickTargets(bool window, const std::vector<fs::path>& roots) {
    // The panel templates: every one under panels/ that no other names (those are its parts).
    std::map<std::string, Json> templates;
    for (const fs::path& root : roots) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(root / "panels", ec))
            if (entry.path().extension() == ".json") {
                const std::string path = "panels/" + entry.path().stem().string();
                if (templates.count(path)) continue;
                if (auto j = readTemplate(roots, path)) templates.emplace(path, *j);
            }
    }
    std::set<std::string> named;
    for (const auto& [path, j] : templates) {
        const std::string text = j.dump();
        for (const auto& [other, unused] : templates)
            if (other != path && text.find("\"" + other + "\"") != std::string::npos) named.insert(other);
    }
    std::vector<std::vector<std::string>> groups;
    for (const auto& [path, j] : templates) {
        if (named.count(path)) continue;
        std::vector<std::string> buttons;
        ButtonFinder(roots, buttons).panel(j, "Main/UI/" + j.value("name", ""));
        if (!buttons.empty()) groups.push_back(std::move(buttons));
    }
    if (window)
        groups.push_back({"HostOverlay/FullInterstitial/Close", "HostOverlay/FullInterstitial/Close",
                          "HostOverlay/Interstitial/Close", "HostOverlay/Splash/Close",
                          "HostOverlay/RewardedVideo/Close (no reward)"});
    return groups;
}

std::string makeScript(const ScriptOptions& options) {
    std::string out;
    for (const Event& e : Writer(options).write()) out += e.line.dump() + "\n";
    return out;
}

} // namespace monkey
