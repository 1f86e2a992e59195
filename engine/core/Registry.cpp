/*
 * Keeps the registered types and answers lookups by name or by C++ type. entry() creates or resets
 * a TypeInfo, the TypeBuilder in the header fills it, and field(), op() and isA() walk from a type
 * up through its bases. Bases are linked by pointer at registration, so a base has to be
 * registered before the types derived from it.
 */
#include "engine/core/Registry.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace bt {

Registry& registry() {
    static Registry r;
    return r;
}

const FieldInfo* TypeInfo::field(std::string_view name) const {
    // The walk starts at the type itself, so a field declared there hides one of the same name in
    // a base.
    for (const TypeInfo* t = this; t; t = t->base_) {
        auto it = t->fields_.find(name);
        if (it != t->fields_.end()) return &it->second;
    }
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_) {
        auto it = t->ops_.find(name);
        if (it != t->ops_.end()) return &it->second;
    }
    return nullptr;
}

bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        if (t == &other) return true;
    return false;
}

// The type's own names come first in sorted order, then those of each base in turn; a name
// declared at two levels appears twice.
std::vector<std::string> TypeInfo::fieldNames() const {
    std::vector<std::string> names;
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const auto& [name, _] : t->fields_) names.push_back(name);
    return names;
}

TypeInfo& Registry::entry(const std::string& name, std::type_index type, std::type_index base) {
    auto& slot = byName_[name];
    // Registering a name again reuses the same TypeInfo, so the base_ pointers of derived types
    // and earlier find() results stay valid while the contents are replaced.
    if (!slot) slot = std::make_unique<TypeInfo>();
    TypeInfo& info = *slot;
    info.name_ = name;
    info.cppType_ = type;
    info.fields_.clear();
    info.ops_.clear();
    info.base_ = nullptr;
    // typeid(void) is the mark addRoot passes for a type without a base.
    if (base != typeid(void)) {
        auto it = byType_.find(base);
        if (it == byType_.end())
            throw std::logic_error("registry: the base of " + name + " must be registered first");
        info.base_ = it->second;
    }
    byType_[type] = &info;
    return info;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// `value` is written only when the name is found, so a caller's default survives a false result.
bool Registry::enumValue(std::type_index type, std::string_view name, int& value) const {
    auto it = enums_.find(type);
    if (it == enums_.end()) return false;
    for (const auto& [n, v] : it->second)
        if (n == name) {
            value = v;
            return true;
        }
    return false;
}

std::vector<std::string> Registry::enumNames(std::type_index type) const {
    std::vector<std::string> names;
    auto it = enums_.find(type);
    if (it != enums_.end())
        for (const auto& [n, _] : it->second) names.push_back(n);
    return names;
}

namespace detail {
// On success `out` holds exactly the alternative that the operation's call reads with std::get,
// which throws on any other. A missing argument becomes the zero value of the wanted kind, and on
// failure `out` is left untouched.
bool convertOpArg(const OpArg& in, OpArgKind want, OpArg& out) {
    switch (want) {
    case OpArgKind::None: out = std::monostate{}; return true;
    case OpArgKind::Int:
        if (auto* i = std::get_if<int>(&in)) { out = *i; return true; }
        // The cast drops the fraction toward zero: 2.9 becomes 2 and -2.9 becomes -2.
        if (auto* f = std::get_if<float>(&in)) { out = static_cast<int>(*f); return true; }
        if (std::holds_alternative<std::monostate>(in)) { out = 0; return true; }
        return false;
    case OpArgKind::Float:
        if (auto* f = std::get_if<float>(&in)) { out = *f; return true; }
        if (auto* i = std::get_if<int>(&in)) { out = static_cast<float>(*i); return true; }
        if (std::holds_alternative<std::monostate>(in)) { out = 0.0f; return true; }
        return false;
    case OpArgKind::String:
        // Numbers and bools are not turned into text; only a string or a missing argument is
        // accepted.
        if (auto* s = std::get_if<std::string>(&in)) { out = *s; return true; }
        if (std::holds_alternative<std::monostate>(in)) { out = std::string(); return true; }
        return false;
    case OpArgKind::Bool:
        if (auto* b = std::get_if<bool>(&in)) { out = *b; return true; }
        if (auto* i = std::get_if<int>(&in)) { out = *i != 0; return true; }
        if (std::holds_alternative<std::monostate>(in)) { out = false; return true; }
        return false;
    }
    return false;
}
} // namespace detail

} // namespace bt
