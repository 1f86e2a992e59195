#pragma once
// Object templates: JSON trees of objects with components and field values, loaded by resource
// path, parsed and checked once, cached, and instantiated fast. The format is in
// docs/templates.md. A broken file gives one TemplateError naming the file, the place in it
// (a JSON pointer) and what is wrong.
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Resources.h"

namespace bt {

class SceneObject;
class Scene;
struct ObjectTemplate;

// The deepest an instance's objects may nest, counted through every template it nests (a
// template of 120 levels nesting another of 120 is 239 deep). Deeper chains are refused when
// read, naming the template the chain starts from (docs/templates.md).
inline constexpr int kMaxTemplateDepth = 256;
// The largest template file that is read; a larger one is refused before it is read.
inline constexpr std::uintmax_t kMaxTemplateBytes = 64u << 20;

class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where an instance came from: its template and the origin of the object it was made under (or
// by, for a new root). Kept on the root of every instance, so that a template that would come
// back to itself through instances made at run time is refused (docs/templates.md).
struct TemplateOrigin {
    std::string path;
    std::shared_ptr<const TemplateOrigin> from;
};

// The templates `object` was made from, outermost first ({"scene/Main", "levels/Level1"}).
std::vector<std::string> templateChain(const SceneObject& object);

class TemplateLibrary {
public:
    explicit TemplateLibrary(Resources& resources) : resources_(resources) {}

    // The parsed template at `path`; null when no such template exists. Throws TemplateError
    // when the file (or a template it nests) is broken.
    std::shared_ptr<const ObjectTemplate> get(std::string_view path);
    bool exists(std::string_view path) const;
    // Parses template text that is not a file (tests, generated content).
    std::shared_ptr<const ObjectTemplate> parse(std::string_view json, const std::string& sourceName);
    void clear() { cache_.clear(); }

private:
    friend class TemplateParser;
    Resources& resources_;
    std::vector<std::string> parsing_; // nesting stack, to refuse cycles
    int level_ = 0;                    // level of the object being read, counted through the stack
    std::map<std::string, std::shared_ptr<const ObjectTemplate>, std::less<>> cache_;
};

// The library over the engine's resources.
TemplateLibrary& templates();

// Instantiates a template into the running engine's scene (under `parent`, or as a root):
// every object and component is made and every field set, then awake and onEnable run for the
// active part, inside this call. Throws TemplateError, making nothing, when the template is
// already in the chain of `parent` (or, for a root, of the running behaviour's object), or
// when this very call is inside an instantiation of it.
SceneObject* instantiate(const ObjectTemplate& tpl, SceneObject* parent = nullptr);
// By resource path; throws TemplateError when the template is missing or broken.
SceneObject* instantiate(std::string_view path, SceneObject* parent = nullptr);

const std::string& templatePath(const ObjectTemplate& tpl);

} // namespace bt
