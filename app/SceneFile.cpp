/*
 * Looks up one component's fields directly in a template file's data. It parses the file, then
 * walks the object tree with a stack of nodes until a component's type matches.
 */
#include "app/SceneFile.h"

#include "engine/core/Resources.h"

namespace app {

std::optional<bt::Data> componentFields(const std::vector<std::filesystem::path>& roots, const std::string& path,
                                        const std::string& type, std::string& error) {
    const bt::Resources resources(roots);
    const auto text = resources.readText(path);
    const auto data = text ? bt::Data::parse(*text) : std::nullopt;
    if (!data) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    // The stack holds pointers into `data`, which must stay unchanged during the walk; the result
    // is returned as a copy because `data` ends with this function.
    std::vector<const bt::Data*> todo{&*data};
    while (!todo.empty()) {
        const bt::Data* node = todo.back();
        todo.pop_back();
        if (const bt::Data* comps = node->find("components"); comps && comps->isArray())
            for (const bt::Data& c : comps->items())
                if (c.find("type") && c.find("type")->asString() == type) {
                    const bt::Data* fields = c.find("fields");
                    // A component without `fields` still counts as found and gives an empty
                    // object, not an error.
                    return fields ? *fields : bt::Data::object();
                }
        if (const bt::Data* children = node->find("children"); children && children->isArray())
            for (const bt::Data& child : children->items()) todo.push_back(&child);
    }
    error = path + " has no " + type;
    return std::nullopt;
}

} // namespace app
