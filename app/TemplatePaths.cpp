/*
 * Follows template files from a root and lists each other template path they name, together with
 * the file that first named it. referencedTemplates() reads and parses one file at a time, and
 * fromObject() walks its object tree. fromComponents() runs a registered field's own validator
 * over a PathCollector, which notes the paths that validator asks for. Component types must be
 * registered beforehand, since unknown ones add nothing.
 */
#include "app/TemplatePaths.h"

#include <set>
#include <stdexcept>

#include "engine/core/Data.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"

namespace app {

namespace {

// Stands on one field value of a template file and notes every template path the field's
// decoder asks for; everything else reads as a harmless default.
class PathCollector : public bt::FieldReader {
public:
    // The stack holds pointers into the caller's data, so that data must outlive the reader. Its
    // top is the value being read; enter() and enterKey() push, and leave() pops.
    PathCollector(const bt::Data& value, std::vector<std::string>& paths) : paths_(paths) { stack_.push_back(&value); }

    bt::ValueKind kind() override {
        const bt::Data& d = cur();
        if (d.isBool()) return bt::ValueKind::Bool;
        if (d.isNumber()) return bt::ValueKind::Number;
        if (d.isString()) return bt::ValueKind::String;
        if (d.isArray()) return bt::ValueKind::Array;
        if (d.isObject()) return bt::ValueKind::Object;
        return bt::ValueKind::Null;
    }
    int readInt() override { return static_cast<int>(cur().asInt()); }
    float readFloat() override { return static_cast<float>(cur().asDouble()); }
    bool readBool() override { return cur().asBool(); }
    std::string readString() override { return cur().asString(); }
    // The enum's name is not looked up, so an unknown one passes here without an error.
    int readEnum(std::type_index) override { return 0; }
    std::size_t arraySize() override { return cur().isArray() ? cur().size() : 0; }
    void enter(std::size_t index) override { stack_.push_back(&cur()[index]); }
    void leave() override { stack_.pop_back(); }
    std::vector<std::string> recordKeys() override {
        std::vector<std::string> keys;
        if (cur().isObject())
            for (const auto& [k, v] : cur().members()) keys.push_back(k);
        return keys;
    }
    void enterKey(const std::string& key) override {
        const bt::Data* v = cur().find(key);
        // A missing key still pushes an entry, so the leave() that follows pops this one and not
        // its parent.
        stack_.push_back(v ? v : &null_);
    }
    bt::SceneObject* readObject() override { return nullptr; }
    bt::Component* readComponent(std::type_index) override { return nullptr; }
    std::string readTemplatePath() override {
        const bt::Data& d = cur();
        std::string path = d.asString();
        // The path may stand alone as a string or inside an object: {"template": "a/b"} gives a/b.
        if (d.isObject())
            if (const bt::Data* t = d.find("template")) path = t->asString();
        if (!path.empty()) paths_.push_back(path);
        return path;
    }
    std::shared_ptr<void> readAsset(std::type_index, std::string& path) override {
        // Hands back the asset's path but loads nothing and does not add it to the template paths.
        path = cur().asString();
        return nullptr;
    }
    // Throwing leaves the validator at once. Paths it noted before that stay in the list.
    [[noreturn]] void fail(const std::string& what) override { throw std::invalid_argument(what); }

private:
    const bt::Data& cur() const { return *stack_.back(); }
    std::vector<const bt::Data*> stack_;
    std::vector<std::string>& paths_;
    const bt::Data null_;
};

// Template paths named by the component entries (`components` or `overrides`) of one object.
void fromComponents(const bt::Data* list, std::vector<std::string>& out) {
    if (!list || !list->isArray()) return;
    for (const bt::Data& c : list->items()) {
        const bt::Data* type = c.find("type");
        const bt::Data* fields = c.find("fields");
        if (!type || !fields || !fields->isObject()) continue;
        const bt::TypeInfo* info = bt::registry().find(type->asString());
        // The field's type decides what is a path, so without type information nothing can be
        // gathered from this entry.
        if (!info) continue;
        for (const auto& [name, value] : fields->members()) {
            const bt::FieldInfo* field = info->field(name);
            if (!field || !field->validate) continue;
            PathCollector reader(value, out);
            try {
                field->validate(reader);
            } catch (const std::exception&) {
                // A bad value is the template parser's to report; only the paths matter here.
            }
        }
    }
}

void fromObject(const bt::Data& node, std::vector<std::string>& out) {
    if (const bt::Data* t = node.find("template"); t && t->isString()) out.push_back(t->asString());
    fromComponents(node.find("components"), out);
    fromComponents(node.find("overrides"), out);
    if (const bt::Data* children = node.find("children"); children && children->isArray())
        for (const bt::Data& child : children->items()) fromObject(child, out);
}

} // namespace

std::vector<TemplateReference> referencedTemplates(const std::string& root) {
    std::vector<TemplateReference> found;
    // The root counts as seen from the start, so a template that names it back is not listed and
    // cannot cause a loop.
    std::set<std::string> seen{root};
    std::vector<std::string> todo{root};
    while (!todo.empty()) {
        const std::string path = todo.back();
        todo.pop_back();
        const auto text = bt::resources().readText(path);
        // A file that cannot be read or parsed adds no references of its own, but it stays in the
        // result if another file named it.
        if (!text) continue;
        const auto data = bt::Data::parse(*text);
        if (!data) continue;
        std::vector<std::string> named;
        fromObject(*data, named);
        for (const std::string& p : named) {
            // Only the first mention counts: if two files name the same template, the one read
            // earlier is recorded as its source.
            if (!seen.insert(p).second) continue;
            found.push_back({path, p});
            // The reference is already listed by now, so a path that fails this test is still
            // reported, just not followed.
            if (bt::Resources::isSafePath(p) && bt::resources().find(p, {".json"})) todo.push_back(p);
        }
    }
    return found;
}

} // namespace app
