/*
 * Turns JSON templates into checked descriptions and builds scene objects from them.
 * TemplateLibrary::get finds, reads and caches a file, and TemplateParser makes a Node tree of it,
 * loading nested templates on the way, then collects ids and tries out the field values.
 * instantiate() refuses templates that would contain themselves, and TemplateInstantiator builds
 * the objects outside the scene, sets the fields in a second pass and hands over the root.
 * JsonFieldReader serves both the check and the setting of fields; a null Scope tells it that no
 * objects exist yet.
 */
#include "engine/scene/Template.h"

#include <nlohmann/json.hpp>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include "engine/core/JsonCheck.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace bt {

using Json = nlohmann::json;

namespace {

// One entry of a "fields" object. The value is a copy, because the parsed document lives only as
// long as TemplateParser::parse while this is read again at each instantiation; the pointer is
// kept for messages at that time.
struct FieldValue {
    const FieldInfo* info;
    Json value;
    std::string pointer;
};

struct ComponentDesc {
    const TypeInfo* type = nullptr;
    std::string id;
    // Unset means the file says nothing, and the component keeps the state it was created with.
    std::optional<bool> enabled;
    std::vector<FieldValue> fields;
    std::string pointer;
};

// Every part is optional, and an unset one leaves the object as it is. That lets one struct
// describe a new object, the changes a nested instance makes to its root, and an override further
// down.
struct Placement {
    std::optional<std::string> name;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vec3> position;
    std::optional<Vec3> rotation; // Euler degrees
    std::optional<Vec3> scale;
};

struct Override {
    std::string path; // below the nested root; "" is the root itself
    Placement placement;
    // Null for an override that changes placement only. The parser refuses fields or enabled
    // without a type, so those two are set only when this is.
    const TypeInfo* type = nullptr;
    std::optional<bool> enabled;
    std::vector<FieldValue> fields;
    std::string pointer;
};

// One object of a template file: either a plain one, or an instance of another template when
// nested is set. Components and children listed beside a nested template are added to what that
// template makes.
struct Node {
    std::string id;
    Placement placement;
    std::vector<ComponentDesc> components;
    std::vector<Node> children;
    std::shared_ptr<const ObjectTemplate> nested;
    std::vector<Override> overrides;
    std::string pointer;
    int depth = 1; // levels of objects this node makes, nested templates included
};

// What one template scope can refer to by local id.
struct IdTable {
    // Both maps point into the Node tree of the same template and own nothing. Objects and
    // components share one set of names: collectIds refuses an id that is already in either map.
    std::map<std::string, const Node*, std::less<>> objects;
    std::map<std::string, const ComponentDesc*, std::less<>> components;
};

// Scene objects and components made for one scope of one instantiation.
struct Scope {
    // Each nested template instance gets a Scope of its own, so two instances of one template can
    // use the same ids without clashing. The pointers do not own what they name.
    std::unordered_map<std::string, SceneObject*> objects;
    std::unordered_map<std::string, Component*> components;
};

} // namespace

// Instances share one of these through shared_ptr. It should not be copied, since the ids of the
// copy would still point into the root of the original.
struct ObjectTemplate {
    std::string path;
    std::string source; // the file it came from
    Node root;
    IdTable ids;        // the local ids of this file, pointing into root
    int depth = 1;      // levels of objects an instance has, nested templates included
};

const std::string& templatePath(const ObjectTemplate& tpl) { return tpl.path; }

namespace {

// Builds messages such as "menu.json: /children/0/name: expected a string". An empty pointer means
// the root of the file and is shown as "/".
[[noreturn]] void failAt(const std::string& source, const std::string& pointer, const std::string& what) {
    throw TemplateError(source + ": " + (pointer.empty() ? "/" : pointer) + ": " + what);
}

std::string jsonTypeName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "something else";
    }
}

bool fitsInt(const Json& j) {
    // nlohmann::json counts unsigned numbers as integers too, so they are handled first and
    // compared as unsigned: a value above the int64 range would turn negative in the signed
    // branch. 2147483647 passes and 2147483648 does not.
    if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    }
    return false;
}

// Keys are joined with '/' in a JSON pointer, so a '/' inside a key must be written differently:
// "a/b" becomes "a~1b", and a '~' becomes "~0" to keep the two apart.
std::string escapePointer(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// Reads one field value, either to check it (no scene yet) or to set it on a new instance.
// Instantiation reads thousands of fields, so the place in the file is kept as a chain of
// indices and spelled out only when a value is wrong.
class JsonFieldReader final : public FieldReader {
public:
    // Keeps the address of the value and references to source and pointer, not copies, so all
    // three must outlive the reader. With a null scope, references are checked against ids but
    // never resolved, and no asset is loaded.
    JsonFieldReader(const Json& value, const std::string& source, const std::string& pointer, const IdTable* ids,
                    Scope* scope)
        : source_(source), base_(pointer), ids_(ids), scope_(scope) {
        stack_[0] = {&value, 0, nullptr};
    }

    ValueKind kind() override {
        const Json& j = cur();
        if (j.is_null()) return ValueKind::Null;
        if (j.is_boolean()) return ValueKind::Bool;
        if (j.is_number()) return ValueKind::Number;
        if (j.is_string()) return ValueKind::String;
        if (j.is_array()) return ValueKind::Array;
        return ValueKind::Object;
    }
    int readInt() override {
        const Json& j = cur();
        if (j.is_number_integer()) {
            if (!fitsInt(j)) fail("the number " + j.dump() + " is out of range for an integer");
            return j.get<int>();
        }
        if (j.is_number_float()) {
            const double d = j.get<double>();
            // The range is tested before the cast because converting a double that does not fit an
            // int is undefined. Whole values such as 3.0 are then accepted as 3, while 3.5 falls
            // through to the error below.
            if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
                fail("the number " + j.dump() + " is out of range for an integer");
            if (d == std::trunc(d)) return static_cast<int>(d);
        }
        fail("expected an integer, got " + jsonTypeName(j));
    }
    float readFloat() override {
        const Json& j = cur();
        if (!j.is_number()) fail("expected a number, got " + jsonTypeName(j));
        // The test is made on the double, before the value is narrowed.
        if (!fitsFloat(j.get<double>())) fail("the number " + j.dump() + " is out of range for a float");
        return j.get<float>();
    }
    bool readBool() override {
        const Json& j = cur();
        if (!j.is_boolean()) fail("expected true or false, got " + jsonTypeName(j));
        return j.get<bool>();
    }
    std::string readString() override {
        const Json& j = cur();
        if (!j.is_string()) fail("expected a string, got " + jsonTypeName(j));
        return j.get<std::string>();
    }
    int readEnum(std::type_index type) override {
        const Json& j = cur();
        // An integer is taken as the enum's value directly; only a string goes through the
        // registry, and an unknown name is answered with the list of known ones.
        if (j.is_number_integer()) {
            if (!fitsInt(j)) fail("the number " + j.dump() + " is out of range for an integer");
            return j.get<int>();
        }
        if (!j.is_string()) fail("expected a name, got " + jsonTypeName(j));
        int value = 0;
        if (!registry().enumValue(type, j.get<std::string>(), value)) {
            std::string names;
            for (const auto& n : registry().enumNames(type)) names += (names.empty() ? "" : ", ") + n;
            fail("unknown value \"" + j.get<std::string>() + "\" (one of: " + names + ")");
        }
        return value;
    }
    std::size_t arraySize() override {
        if (!cur().is_array()) fail("expected an array, got " + jsonTypeName(cur()));
        return cur().size();
    }
    void enter(std::size_t index) override {
        // The field itself holds frame 0 of the 16, so a reader can go 15 levels down. The limit
        // keeps depth_ inside the fixed array.
        if (depth_ + 1 >= kMaxDepth) fail("values nest too deeply");
        const Json& j = cur();
        stack_[++depth_] = {&j.at(index), index, nullptr};
    }
    std::vector<std::string> recordKeys() override {
        const Json& j = cur();
        if (!j.is_object()) fail("expected an object, got " + jsonTypeName(j));
        std::vector<std::string> keys;
        keys.reserve(j.size());
        // nlohmann::json keeps object keys sorted, so they come in that order and not in the order
        // of the file.
        for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
        return keys;
    }
    void enterKey(const std::string& key) override {
        if (depth_ + 1 >= kMaxDepth) fail("values nest too deeply");
        const Json& j = cur();
        if (!j.is_object()) fail("expected an object, got " + jsonTypeName(j));
        auto it = j.find(key);
        if (it == j.end()) fail("no key \"" + key + "\"");
        // The key string lives in the JSON value, which outlives this reader.
        stack_[++depth_] = {&*it, 0, &it.key()};
    }
    void leave() override {
        // Each enter or enterKey needs one leave. A surplus call stays at the field itself instead
        // of wrapping the unsigned depth.
        if (depth_ > 0) --depth_;
    }

    SceneObject* readObject() override {
        const Json& j = cur();
        if (j.is_null()) return nullptr;
        auto [id, sub] = refParts(j);
        // The id of a component is accepted as well and stands for the object that holds it. An
        // unknown id fails even during the check, so a mistyped one is found at load time and not
        // at the first instance.
        if (!ids_->objects.count(id)) {
            if (ids_->components.count(id)) return objectOf(id, sub, true);
            fail("no object with id \"" + id + "\" in this template");
        }
        return objectOf(id, sub, false);
    }
    Component* readComponent(std::type_index type) override {
        const Json& j = cur();
        if (j.is_null()) return nullptr;
        // Null when the requested type is not registered; the type test on a component id is then
        // skipped.
        const TypeInfo* want = registry().find(type);
        auto [id, sub] = refParts(j);
        if (auto it = ids_->components.find(id); it != ids_->components.end()) {
            if (want && !it->second->type->isA(*want))
                fail("\"" + id + "\" is a " + it->second->type->name() + ", not a " + want->name());
            if (!scope_) return nullptr;
            // at() finds the id because fields are read only after build() has gone through the
            // whole tree, and build() records each component id that collectIds put in the table.
            return scope_->components.at(id);
        }
        if (!ids_->objects.count(id)) fail("no object or component with id \"" + id + "\" in this template");
        if (!scope_) return nullptr;
        SceneObject* o = objectOf(id, sub, false);
        if (!o) return nullptr;
        // An object id stands for the first matching component on that object. The check cannot
        // tell whether there is one, so its absence gives a warning and null at instantiation,
        // where a component id of the wrong type is already an error at parse time.
        for (const auto& c : o->components()) {
            const TypeInfo* t = c->typeInfo();
            if (want && t && t->isA(*want)) return c.get();
        }
        log::warning(source_ + ": " + pointer() + ": object \"" + id + "\" has no " +
                     (want ? want->name() : std::string("such component")));
        return nullptr;
    }
    // Accepts both "ui/Panel" and {"template": "ui/Panel"}; null gives an empty path. Only the
    // form of the path is checked here, and the template it names is not loaded.
    std::string readTemplatePath() override {
        const Json& j = cur();
        if (j.is_null()) return {};
        std::string path;
        if (j.is_string()) path = j.get<std::string>();
        else if (j.is_object() && j.contains("template") && j["template"].is_string()) path = j["template"];
        else fail("expected a template path, got " + jsonTypeName(j));
        if (!path.empty() && !Resources::isSafePath(path)) fail("refused path \"" + path + "\"");
        return path;
    }
    std::shared_ptr<void> readAsset(std::type_index type, std::string& path) override {
        const Json& j = cur();
        path.clear();
        if (j.is_null()) return nullptr;
        if (j.is_string()) path = j.get<std::string>();
        else if (j.is_object() && j.contains("asset") && j["asset"].is_string()) path = j["asset"];
        else fail("expected an asset path, got " + jsonTypeName(j));
        if (path.empty()) return nullptr;
        if (!Resources::isSafePath(path)) fail("refused path \"" + path + "\"");
        // The path is already stored for the caller at this point. During the check nothing is
        // loaded, so parsing a template does not pull in its assets.
        if (!scope_) return nullptr;
        auto asset = resources().load(type, path);
        // A missing asset warns and gives null, so the rest of the instance is still made. For a
        // type without a loader the null comes without a warning.
        if (!asset && resources().hasLoader(type))
            log::warning(source_ + ": " + pointer() + ": missing asset \"" + path + "\"");
        return asset;
    }
    [[noreturn]] void fail(const std::string& what) override { failAt(source_, pointer(), what); }

private:
    static constexpr std::size_t kMaxDepth = 16;
    struct Frame {
        const Json* value;
        std::size_t index;      // position in the parent array
        const std::string* key; // or the key in the parent object
    };
    const Json& cur() const { return *stack_[depth_].value; }
    // Spells out the place of the current value: with base "/components/0/fields/items", enter(2)
    // and enterKey("a/b") give "/components/0/fields/items/2/a~1b". The loop starts at 1 because
    // base_ already names the value in frame 0.
    std::string pointer() const {
        std::string p = base_;
        for (std::size_t i = 1; i <= depth_; ++i)
            p += "/" + (stack_[i].key ? escapePointer(*stack_[i].key) : std::to_string(stack_[i].index));
        return p;
    }

    std::pair<std::string, std::string> refParts(const Json& j) {
        // contains() must come before each lookup, since operator[] on a const nlohmann::json
        // requires the key to exist.
        if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
            std::string sub;
            if (j.contains("path")) {
                if (!j["path"].is_string()) fail("\"path\" of a reference must be a string");
                sub = j["path"];
            }
            return {j["ref"].get<std::string>(), sub};
        }
        fail("expected a reference {\"ref\": \"id\"}, got " + jsonTypeName(j));
    }

    // Resolves an id and an optional path below it: {"ref": "menu", "path": "Panel/Start"} is the
    // descendant Start of the object "menu". In the check it gives null without looking at the
    // path, so a wrong path shows up as a warning when an instance is made.
    SceneObject* objectOf(const std::string& id, const std::string& sub, bool viaComponent) {
        if (!scope_) return nullptr;
        SceneObject* o = viaComponent ? &scope_->components.at(id)->object() : scope_->objects.at(id);
        if (sub.empty()) return o;
        SceneObject* below = o->find(sub);
        if (!below) log::warning(source_ + ": " + pointer() + ": \"" + id + "\" has no \"" + sub + "\"");
        return below;
    }

    const std::string& source_;
    const std::string& base_;
    const IdTable* ids_;
    Scope* scope_;
    std::array<Frame, kMaxDepth> stack_{};
    std::size_t depth_ = 0;
};

} // namespace

// Parses and checks one template file.
class TemplateParser {
public:
    // Serves one file only: ids_ gathers over the parse and is moved into the template at the end.
    TemplateParser(TemplateLibrary& lib, std::string source) : lib_(lib), source_(std::move(source)) {}

    std::shared_ptr<ObjectTemplate> parse(std::string_view text, const std::string& path) {
        if (auto problem = checkJsonText(text)) throw TemplateError(source_ + ": " + *problem);
        Json doc;
        try {
            doc = Json::parse(text);
        } catch (const Json::exception& e) {
            throw TemplateError(source_ + ": not valid JSON: " + e.what());
        }
        auto tpl = std::make_shared<ObjectTemplate>();
        tpl->path = path;
        tpl->source = source_;
        if (!doc.is_object()) failAt(source_, "", "a template must be a JSON object (its root object)");
        // The tree has to be in its final place before collectIds runs, because the id table
        // stores the addresses of its nodes. This call also loads each nested template.
        tpl->root = node(doc, "");
        tpl->depth = tpl->root.depth;
        // Fields are checked once every id of the file is known.
        collectIds(tpl->root);
        checkFields(tpl->root);
        // Moving the map leaves its pointers valid, as they lead into tpl->root and not into the
        // parser. It has to follow checkFields, which still looks ids up in ids_.
        tpl->ids = std::move(ids_);
        return tpl;
    }

private:
    [[noreturn]] void fail(const std::string& pointer, const std::string& what) { failAt(source_, pointer, what); }

    // Refuses keys outside the list, so a misspelt "postion" is reported with its place and not
    // silently ignored.
    void allowOnly(const Json& j, const std::string& pointer, std::initializer_list<const char*> keys) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (const char* k : keys) ok = ok || it.key() == k;
            if (!ok) fail(pointer + "/" + escapePointer(it.key()), "unknown key \"" + it.key() + "\"");
        }
    }

    Vec3 vec3(const Json& j, const std::string& pointer) {
        if (!j.is_array() || j.size() != 3) fail(pointer, "expected an array of 3 numbers");
        Vec3 v;
        for (int i = 0; i < 3; ++i) {
            const Json& e = j[static_cast<std::size_t>(i)];
            if (!e.is_number()) fail(pointer + "/" + std::to_string(i), "expected a number");
            if (!fitsFloat(e.get<double>())) fail(pointer + "/" + std::to_string(i), "the number " + e.dump() + " is out of range for a float");
            v[i] = e.get<float>();
        }
        return v;
    }

    Placement placement(const Json& j, const std::string& pointer) {
        Placement p;
        if (j.contains("name")) {
            if (!j["name"].is_string()) fail(pointer + "/name", "expected a string");
            p.name = j["name"].get<std::string>();
        }
        if (j.contains("layer")) {
            const Json& l = j["layer"];
            // fitsInt comes before get<int>, which would cut a large number down: 4294967296
            // becomes 0 and would pass as a layer. place() later writes the layer without testing
            // it again.
            if (!l.is_number_integer() || !fitsInt(l) || l.get<int>() < 0 || l.get<int>() > 31)
                fail(pointer + "/layer", "expected a layer from 0 to 31");
            p.layer = l.get<int>();
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) fail(pointer + "/active", "expected true or false");
            p.active = j["active"].get<bool>();
        }
        if (j.contains("position")) p.position = vec3(j["position"], pointer + "/position");
        // Stays in Euler degrees here; place() turns it into a quaternion.
        if (j.contains("rotation")) p.rotation = vec3(j["rotation"], pointer + "/rotation");
        if (j.contains("scale")) p.scale = vec3(j["scale"], pointer + "/scale");
        return p;
    }

    const TypeInfo* type(const Json& j, const std::string& pointer) {
        if (!j.is_string()) fail(pointer, "expected a component type name");
        const TypeInfo* t = registry().find(j.get<std::string>());
        if (!t) fail(pointer, "unknown component type \"" + j.get<std::string>() + "\"");
        // Refused while parsing, with the place in the file, so build() can call create() straight
        // away.
        if (!t->canCreate()) fail(pointer, "component type \"" + t->name() + "\" cannot be created");
        return t;
    }

    std::vector<FieldValue> fields(const Json& j, const TypeInfo& t, const std::string& pointer) {
        std::vector<FieldValue> out;
        if (!j.is_object()) fail(pointer, "\"fields\" must be an object");
        // Fields are stored, and later set, in sorted key order, because that is how
        // nlohmann::json iterates. Their values are not looked at yet, only their names.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string fp = pointer + "/" + escapePointer(it.key());
            const FieldInfo* f = t.field(it.key());
            if (!f) fail(fp, "unknown field \"" + it.key() + "\" of " + t.name());
            out.push_back(FieldValue{f, it.value(), fp});
        }
        return out;
    }

    std::optional<bool> enabled(const Json& j, const TypeInfo* t, const std::string& pointer) {
        if (!j.contains("enabled")) return std::nullopt;
        if (!j["enabled"].is_boolean()) fail(pointer + "/enabled", "expected true or false");
        // Looks up Behaviour in the registry and uses the result directly, so registerSceneTypes()
        // must have run before a template with an "enabled" key is parsed.
        if (t && !t->isA(*registry().find(typeid(Behaviour))))
            fail(pointer + "/enabled", t->name() + " has no enabled switch");
        return j["enabled"].get<bool>();
    }

    ComponentDesc component(const Json& j, const std::string& pointer) {
        if (!j.is_object()) fail(pointer, "a component must be an object");
        allowOnly(j, pointer, {"type", "id", "enabled", "fields", "comment"});
        if (!j.contains("type")) fail(pointer, "a component needs a \"type\"");
        ComponentDesc c;
        c.pointer = pointer;
        // The type is settled first because both the enabled switch and the field names are
        // checked against it.
        c.type = type(j["type"], pointer + "/type");
        if (j.contains("id")) {
            if (!j["id"].is_string()) fail(pointer + "/id", "expected a string");
            c.id = j["id"];
        }
        c.enabled = enabled(j, c.type, pointer);
        if (j.contains("fields")) c.fields = fields(j["fields"], *c.type, pointer + "/fields");
        return c;
    }

    // Finds the node at a path of names below a nested template's root.
    static const Node* nestedNode(const Node& root, const std::string& path) {
        // An override without a path, or with an empty one, aims at the nested root.
        if (path.empty()) return &root;
        const Node* at = &root;
        std::size_t start = 0;
        while (at && start <= path.size()) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, end - start);
            const Node* next = nullptr;
            // A child that instantiates a template and has no name of its own goes by the name on
            // that template's root. The first match in child order wins.
            for (const Node& c : at->children)
                if (c.placement.name.value_or(c.nested ? c.nested->root.placement.name.value_or("") : "") == name) {
                    next = &c;
                    break;
                }
            at = next;
            start = end + 1;
        }
        return at;
    }

    // An instance carries its own components and those of the template it nests, so the search
    // follows the chain of nested roots. Types derived from t count as well.
    static bool nodeHasType(const Node& n, const TypeInfo& t) {
        for (const auto& c : n.components)
            if (c.type->isA(t)) return true;
        return n.nested && nodeHasType(n.nested->root, t);
    }

    // Counts the level of objects being read across every file of the chain, so that a chain of
    // templates nested in templates is bounded as a whole (each file alone is bounded by its JSON
    // depth; the reading and every walk of the tree it makes recurse per level).
    struct Level {
        int& level;
        // The counter belongs to the library and outlives a failed parse, so the destructor must
        // bring it back when an exception leaves node().
        explicit Level(int& l) : level(l) { ++level; }
        ~Level() { --level; }
    };

    [[noreturn]] void tooDeep(const std::string& pointer) {
        // Names the outermost template being read, which is where the chain began, while the end
        // of the message gives the place that went over the limit.
        const std::string start = lib_.parsing_.empty() ? source_ : lib_.parsing_.front();
        throw TemplateError("template \"" + start + "\": its objects nest more than " + std::to_string(kMaxTemplateDepth) +
                            " levels deep through the templates it nests (" + std::to_string(lib_.parsing_.size()) +
                            " templates down, at " + source_ + ": " + (pointer.empty() ? "/" : pointer) + ")");
    }

    // Reads one object and, through itself, its children. Any template it nests is loaded first,
    // since overrides are checked against that template's tree and the depth starts from its
    // depth. Ids and field values are only stored here; parse() checks them when the tree is
    // complete.
    Node node(const Json& j, const std::string& pointer) {
        if (!j.is_object()) fail(pointer, "an object must be a JSON object");
        const Level level(lib_.level_);
        if (lib_.level_ > kMaxTemplateDepth) tooDeep(pointer);
        allowOnly(j, pointer,
                  {"name", "id", "layer", "active", "position", "rotation", "scale", "components", "children", "template",
                   "overrides", "comment", "$schema"});
        Node n;
        n.pointer = pointer;
        n.placement = placement(j, pointer);
        if (j.contains("id")) {
            if (!j["id"].is_string()) fail(pointer + "/id", "expected a string");
            n.id = j["id"];
        }
        if (j.contains("template")) {
            const Json& t = j["template"];
            if (!t.is_string()) fail(pointer + "/template", "expected a template path");
            const std::string path = t;
            if (!Resources::isSafePath(path)) fail(pointer + "/template", "refused path \"" + path + "\"");
            // A template still being read is not in the cache, so get() would start reading it
            // again. The level limit alone would not stop a root that nests its own file, because
            // a nested root stays on the level of the object it replaces.
            for (const auto& p : lib_.parsing_)
                if (p == path) fail(pointer + "/template", "template \"" + path + "\" contains itself");
            {
                // The nested root takes this object's place: the same level.
                struct Up {
                    int& level;
                    explicit Up(int& l) : level(l) { --level; }
                    ~Up() { ++level; }
                } up{lib_.level_};
                // At level 3 the counter drops to 2 here, and the nested root's own Level takes it
                // back to 3.
                n.nested = lib_.get(path);
            }
            if (!n.nested) fail(pointer + "/template", "no template \"" + path + "\"");
            // A cached template is not read again, so the counter has not seen its objects and its
            // stored depth is used. At level 3 a nested template of depth 4 reaches level 3 - 1 +
            // 4 = 6.
            if (lib_.level_ - 1 + n.nested->depth > kMaxTemplateDepth) tooDeep(pointer + "/template");
            n.depth = n.nested->depth;
        } else if (!n.placement.name) {
            // A nested instance may leave the name out and keep that of its template's root.
            fail(pointer, "an object needs a \"name\"");
        }
        if (j.contains("overrides")) {
            if (!n.nested) fail(pointer + "/overrides", "only a nested template instance has overrides");
            const Json& list = j["overrides"];
            if (!list.is_array()) fail(pointer + "/overrides", "expected an array");
            for (std::size_t i = 0; i < list.size(); ++i) {
                const std::string op = pointer + "/overrides/" + std::to_string(i);
                const Json& o = list[i];
                if (!o.is_object()) fail(op, "an override must be an object");
                allowOnly(o, op, {"path", "name", "layer", "active", "position", "rotation", "scale", "type", "enabled",
                                  "fields", "comment"});
                Override ov;
                ov.pointer = op;
                if (o.contains("path")) {
                    if (!o["path"].is_string()) fail(op + "/path", "expected a string");
                    ov.path = o["path"];
                }
                // Paths and types are checked against the nested template now, so a change there
                // that breaks an override is reported when this file is loaded.
                const Node* target = nestedNode(n.nested->root, ov.path);
                if (!target) fail(op + "/path", "no object \"" + ov.path + "\" in template \"" + n.nested->path + "\"");
                ov.placement = placement(o, op);
                if (o.contains("type")) {
                    ov.type = type(o["type"], op + "/type");
                    if (!nodeHasType(*target, *ov.type))
                        fail(op + "/type", "\"" + (ov.path.empty() ? n.nested->path : ov.path) + "\" has no " + ov.type->name());
                    if (o.contains("fields")) ov.fields = fields(o["fields"], *ov.type, op + "/fields");
                } else if (o.contains("fields") || o.contains("enabled")) {
                    fail(op, "an override of fields or enabled needs the component \"type\"");
                }
                ov.enabled = enabled(o, ov.type, op);
                n.overrides.push_back(std::move(ov));
            }
        }
        if (j.contains("components")) {
            const Json& list = j["components"];
            if (!list.is_array()) fail(pointer + "/components", "expected an array");
            for (std::size_t i = 0; i < list.size(); ++i)
                n.components.push_back(component(list[i], pointer + "/components/" + std::to_string(i)));
        }
        if (j.contains("children")) {
            const Json& list = j["children"];
            if (!list.is_array()) fail(pointer + "/children", "expected an array");
            for (std::size_t i = 0; i < list.size(); ++i) {
                n.children.push_back(node(list[i], pointer + "/children/" + std::to_string(i)));
                // Takes the deeper of the nested template and the children: a nested depth of 3
                // with one leaf child gives max(3, 1 + 1) = 3.
                n.depth = std::max(n.depth, 1 + n.children.back().depth);
            }
        }
        return n;
    }

    // Walks only the objects written in this file. Ids inside a nested template stay in that
    // template's own table, so the two files may use the same id, and neither can refer to the
    // other's. Empty ids are not recorded.
    void collectIds(const Node& n) {
        if (!n.id.empty()) {
            if (ids_.objects.count(n.id) || ids_.components.count(n.id)) fail(n.pointer + "/id", "id \"" + n.id + "\" is used twice");
            ids_.objects[n.id] = &n;
        }
        for (const auto& c : n.components)
            if (!c.id.empty()) {
                if (ids_.objects.count(c.id) || ids_.components.count(c.id))
                    fail(c.pointer + "/id", "id \"" + c.id + "\" is used twice");
                ids_.components[c.id] = &c;
            }
        for (const auto& c : n.children) collectIds(c);
    }

    void checkValues(const std::vector<FieldValue>& values) {
        for (const FieldValue& f : values) {
            // The null scope makes this a trial read: it throws on a value of the wrong form or a
            // reference to an unknown id, and creates nothing.
            JsonFieldReader reader(f.value, source_, f.pointer, &ids_, nullptr);
            f.info->validate(reader);
        }
    }

    void checkFields(const Node& n) {
        for (const auto& c : n.components) checkValues(c.fields);
        // Override fields are checked against the ids of this file, not those of the nested
        // template, which matches the scope build() gives them.
        for (const auto& o : n.overrides) checkValues(o.fields);
        for (const auto& c : n.children) checkFields(c);
    }

    TemplateLibrary& lib_;
    std::string source_;
    IdTable ids_;

};

namespace {
const std::vector<std::string>& templateExtensions() {
    static const std::vector<std::string> exts{".json"};
    return exts;
}
} // namespace

// Returns null when there is no such file and throws TemplateError when there is one that cannot
// be used. Nested templates come back into this function through the parser, so they end up in the
// cache too.
std::shared_ptr<const ObjectTemplate> TemplateLibrary::get(std::string_view path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    if (!Resources::isSafePath(path)) throw TemplateError("refused template path \"" + std::string(path) + "\"");
    auto file = resources_.find(path, templateExtensions());
    if (!file) return nullptr;
    std::error_code ec;
    // A size that cannot be determined is passed over here. The shift in the message turns bytes
    // into MB: 1048576 >> 20 is 1.
    if (const auto bytes = std::filesystem::file_size(*file, ec); !ec && bytes > kMaxTemplateBytes)
        throw TemplateError(file->string() + ": " + std::to_string(bytes) + " bytes; a template has at most " +
                            std::to_string(kMaxTemplateBytes >> 20) + " MB");
    auto text = readFile(*file);
    if (!text) throw TemplateError(file->string() + ": cannot be read");
    // Marks the path as being read, which is what node() searches for templates that contain
    // themselves. Pop takes the entry off again on every way out, exceptions included.
    parsing_.emplace_back(path);
    struct Pop {
        std::vector<std::string>& s;
        ~Pop() { s.pop_back(); }
    } pop{parsing_};
    TemplateParser parser(*this, file->string());
    std::shared_ptr<const ObjectTemplate> tpl = parser.parse(*text, std::string(path));
    // Reached only after a successful parse, so a broken file is read anew at the next request.
    cache_.emplace(std::string(path), tpl);
    return tpl;
}

bool TemplateLibrary::exists(std::string_view path) const {
    // Says only that a template can be found. A file that is not cached is not opened, so get()
    // may still throw for it.
    if (cache_.count(std::string(path))) return true;
    return Resources::isSafePath(path) && resources_.find(path, templateExtensions()).has_value();
}

// Takes the text from the caller and does not cache the result. The source name also serves as the
// template's path, both for the check against nesting itself and in the origins of its instances.
std::shared_ptr<const ObjectTemplate> TemplateLibrary::parse(std::string_view json, const std::string& sourceName) {
    parsing_.emplace_back(sourceName);
    struct Pop {
        std::vector<std::string>& s;
        ~Pop() { s.pop_back(); }
    } pop{parsing_};
    TemplateParser parser(*this, sourceName);
    return parser.parse(json, sourceName);
}

TemplateLibrary& templates() {
    // Built on the first call and shared from then on, so the whole program uses one cache.
    static TemplateLibrary lib(resources());
    return lib;
}

// Builds the objects of a template, sets every field, then hands the tree to the scene.
class TemplateInstantiator {
public:
    explicit TemplateInstantiator(Scene& scene) : scene_(scene) {}

    // Works in three steps whose order matters: build the tree, set its fields, give it to the
    // scene. Fields come after the whole tree because a reference may name an object that is built
    // later, and before adopt() so that the scene receives objects whose fields are set.
    SceneObject* run(const ObjectTemplate& tpl, SceneObject* parent, std::shared_ptr<const TemplateOrigin> from) {
        Scope& scope = newScope();
        auto origin = std::make_shared<const TemplateOrigin>(TemplateOrigin{tpl.path, std::move(from)});
        std::unique_ptr<SceneObject> root = build(tpl, tpl.root, scope, origin);
        root->origin_ = std::move(origin);
        // Entries are read in the order build() queued them. A nested template queues its own
        // fields before the overrides around it, so for a text "A" overridden with "B" both are
        // set and "B" stays. If a read throws, root destroys the tree, which the scene has not
        // adopted yet.
        for (const Pending& p : pending_) {
            for (const FieldValue& f : *p.fields) {
                JsonFieldReader reader(f.value, p.tpl->source, f.pointer, p.ids, p.scope);
                f.info->read(*p.component, reader);
            }
        }
        // Taken before the move below, which leaves root empty.
        SceneObject* raw = root.get();
        if (parent) {
            // Instances keep their template placement relative to the new parent.
            raw->transform_->markDirty();
        }
        scene_.adopt(std::move(root), parent);
        return raw;
    }

private:
    // A set of fields to read once all objects exist. tpl, ids and scope belong to the file that
    // wrote the fields, which for an override is not the file that made the component. The
    // pointers lead into the templates, which must stay alive until run() returns.
    struct Pending {
        Component* component;
        const std::vector<FieldValue>* fields;
        const ObjectTemplate* tpl;
        const IdTable* ids;
        Scope* scope;
    };

    Scope& newScope() {
        // Scopes are held by pointer so that their addresses stay the same when the vector grows;
        // build() and the pending entries keep references to them while nested templates add more.
        scopes_.push_back(std::make_unique<Scope>());
        return *scopes_.back();
    }

    // Runs several times on a nested root: for the template's own values, for the node that nests
    // it and for each override with an empty path. Only parts that are set are written, so the
    // later call wins part by part.
    static void place(SceneObject& o, const Placement& p) {
        if (p.name) o.name_ = *p.name;
        if (p.layer) o.layer_ = *p.layer;
        if (p.active) o.activeSelf_ = *p.active;
        if (p.position) o.transform_->localPosition_ = *p.position;
        if (p.rotation) o.transform_->localRotation_ = quatFromEuler(*p.rotation);
        if (p.scale) o.transform_->localScale_ = *p.scale;
    }

    // Makes the object for one node and its subtree, not yet in the scene. Fields are only queued
    // here, while ids are recorded in scope for the second pass. A nested node first builds the
    // other template in full and then treats its root as its own object.
    std::unique_ptr<SceneObject> build(const ObjectTemplate& tpl, const Node& n, Scope& scope,
                                       const std::shared_ptr<const TemplateOrigin>& origin) {
        std::unique_ptr<SceneObject> obj;
        if (n.nested) {
            Scope& inner = newScope();
            auto nestedOrigin = std::make_shared<const TemplateOrigin>(TemplateOrigin{n.nested->path, origin});
            // Uses a fresh scope, so ids of the nested template do not mix with those of this
            // file.
            obj = build(*n.nested, n.nested->root, inner, nestedOrigin);
            obj->origin_ = std::move(nestedOrigin);
            place(*obj, n.placement);
            // Overrides are applied before this node's own components and children are added, so
            // they reach only what the nested template made.
            for (const Override& ov : n.overrides) {
                SceneObject* target = ov.path.empty() ? obj.get() : obj->find(ov.path);
                if (!target) continue; // checked when parsed
                place(*target, ov.placement);
                if (!ov.type) continue;
                // With several components of the type, the override goes to the first one.
                Component* c = target->getComponent(*ov.type);
                if (!c) continue;
                if (ov.enabled)
                    if (auto* b = dynamic_cast<Behaviour*>(c)) b->enabled_ = *ov.enabled;
                // Queued with this file's ids and scope, so a reference in an override names
                // objects of the outer template.
                if (!ov.fields.empty()) pending_.push_back(Pending{c, &ov.fields, &tpl, &tpl.ids, &scope});
            }
        } else {
            obj = scene_.makeDetached(n.placement.name.value_or(""));
            place(*obj, n.placement);
        }
        for (const ComponentDesc& cd : n.components) {
            Component* c = cd.type->create();
            c->type_ = cd.type;
            // The type is set before attach(), which may announce the component to the scene.
            obj->attach(c);
            if (cd.enabled)
                if (auto* b = dynamic_cast<Behaviour*>(c)) b->enabled_ = *cd.enabled;
            if (!cd.id.empty()) scope.components[cd.id] = c;
            if (!cd.fields.empty()) pending_.push_back(Pending{c, &cd.fields, &tpl, &tpl.ids, &scope});
        }
        // For a nested node this records the nested root under an id of the outer file, which is
        // how the outer file refers to the instance.
        if (!n.id.empty()) scope.objects[n.id] = obj.get();
        for (const Node& child : n.children) {
            std::unique_ptr<SceneObject> c = build(tpl, child, scope, origin);
            // Links the child's transform as well as its parent pointer. The child list takes
            // ownership right after, so children keep the order of the file, behind those a nested
            // template brought.
            c->linkParent(obj.get());
            obj->children_.push_back(std::move(c));
        }
        return obj;
    }

    Scene& scene_;
    std::vector<std::unique_ptr<Scope>> scopes_;
    std::vector<Pending> pending_;
};

namespace {

// The origin of the instance `object` sits in: its own, or its nearest ancestor's.
std::shared_ptr<const TemplateOrigin> originAbove(const SceneObject* object) {
    // A null object gives a null origin, which callers treat as not being part of any template
    // instance.
    for (const SceneObject* o = object; o; o = o->parent())
        if (o->templateOrigin()) return o->templateOrigin();
    return nullptr;
}

std::string chainText(const TemplateOrigin* origin, const std::string& last) {
    std::vector<const std::string*> paths;
    for (const TemplateOrigin* o = origin; o; o = o->from.get()) paths.push_back(&o->path);
    std::string text;
    // Origins link from the inside out, so the list is read backwards: an origin "room" inside
    // "level" with last "level" gives "level > room > level".
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) text += **it + " > ";
    return text + last;
}

bool inChain(const TemplateOrigin* origin, const std::string& path) {
    for (const TemplateOrigin* o = origin; o; o = o->from.get())
        if (o->path == path) return true;
    return false;
}

// The templates whose instantiation is in progress (a behaviour's awake may instantiate again,
// inside the call), outermost first.
std::vector<std::string>& inProgress() {
    static std::vector<std::string> stack;
    return stack;
}

} // namespace

std::vector<std::string> templateChain(const SceneObject& object) {
    std::vector<std::string> out;
    for (const TemplateOrigin* o = originAbove(&object).get(); o; o = o->from.get()) out.push_back(o->path);
    // Outermost template first; empty for an object that is in no template instance.
    return {out.rbegin(), out.rend()};
}

// Guards against endless building in two ways. The origins above the new instance show templates
// that already contain it, and the list of open calls shows those whose instantiation has not
// returned yet. Only when both are clear of this template is anything built.
SceneObject* instantiate(const ObjectTemplate& tpl, SceneObject* parent) {
    Scene& scene = parent ? parent->scene() : Engine::current().scene();
    // What the new instance is made under, or by: a template already there would build itself
    // again without end (a level holding an instance of the scene that builds the level).
    std::shared_ptr<const TemplateOrigin> from = originAbove(parent);
    // Without a parent the new root has no origin above it, so the object whose component is
    // running stands in: a behaviour that instantiates its own template is still caught.
    if (!parent)
        if (const Component* running = Scene::runningComponent()) from = originAbove(&running->object());
    auto refuse = [&](const std::string& chain) {
        throw TemplateError("template \"" + tpl.path + "\" comes back to itself through instances made at run time: " +
                            chain);
    };
    if (inChain(from.get(), tpl.path)) refuse(chainText(from.get(), tpl.path));
    auto& open = inProgress();
    for (std::size_t i = 0; i < open.size(); ++i)
        if (open[i] == tpl.path) {
            std::string chain;
            // The text starts at the earlier entry of the same template: with A and B open,
            // instantiating A reports "A > B > A".
            for (std::size_t k = i; k < open.size(); ++k) chain += open[k] + " > ";
            refuse(chain + tpl.path);
        }
    TemplateInstantiator inst(scene);
    // The entry stays until run() has returned or thrown, so it covers adopt() and whatever that
    // calls.
    open.push_back(tpl.path);
    struct Pop {
        ~Pop() { inProgress().pop_back(); }
    } pop;
    return inst.run(tpl, parent, from);
}

SceneObject* instantiate(std::string_view path, SceneObject* parent) {
    auto tpl = templates().get(path);
    if (!tpl) throw TemplateError("no template \"" + std::string(path) + "\"");
    // The local tpl keeps the template alive during the call, which the raw pointers of the
    // pending fields depend on.
    return instantiate(*tpl, parent);
}

} // namespace bt
