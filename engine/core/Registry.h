#pragma once
// The one registry of component types: each type's name, its designer fields and its public
// operations by name. Templates, delayed calls, button wiring and animation events all go
// through it; nothing else looks types up by string.
//
//   registry().add<Gate, Behaviour>("Gate")
//       .field("Count", &Gate::Count)
//       .op("Open", &Gate::Open);
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/FieldReader.h"

namespace bt {

class Component;

// The argument of an operation called by name: none, or one int, float, string or bool.
using OpArg = std::variant<std::monostate, int, float, std::string, bool>;
enum class OpArgKind { None, Int, Float, String, Bool };

struct FieldInfo {
    std::string name;
    std::function<void(Component&, FieldReader&)> read;
    // Decodes the value into a scratch variable: checks a template before any object exists.
    std::function<void(FieldReader&)> validate;
};

struct OpInfo {
    std::string name;
    OpArgKind arg = OpArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

class TypeInfo {
public:
    const std::string& name() const { return name_; }
    const TypeInfo* base() const { return base_; }
    std::type_index cppType() const { return cppType_; }
    bool canCreate() const { return static_cast<bool>(factory_); }
    // A new, unattached component of this type (the caller takes ownership); null if abstract.
    Component* create() const { return factory_ ? factory_() : nullptr; }

    const FieldInfo* field(std::string_view name) const;
    const OpInfo* op(std::string_view name) const;
    bool isA(const TypeInfo& other) const;
    std::vector<std::string> fieldNames() const;

private:
    friend class Registry;
    template <class T>
    friend class TypeBuilder;
    std::string name_;
    const TypeInfo* base_ = nullptr;
    std::type_index cppType_ = typeid(void);
    std::function<Component*()> factory_;
    std::map<std::string, FieldInfo, std::less<>> fields_;
    std::map<std::string, OpInfo, std::less<>> ops_;
};

namespace detail {
template <class A>
constexpr OpArgKind opArgKindOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>) return OpArgKind::Int;
    else if constexpr (std::is_same_v<D, float>) return OpArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>) return OpArgKind::String;
    else if constexpr (std::is_same_v<D, bool>) return OpArgKind::Bool;
    else static_assert(sizeof(A) == 0, "operations take no argument or one int, float, string or bool");
}
// Converts an argument to the operation's own argument type; false when it cannot.
bool convertOpArg(const OpArg& in, OpArgKind want, OpArg& out);
} // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& field(const std::string& name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member](Component& c, FieldReader& r) { FieldCodec<M>::read(r, static_cast<T&>(c).*member); };
        f.validate = [](FieldReader& r) {
            M scratch{};
            FieldCodec<M>::read(r, scratch);
        };
        info_.fields_[name] = std::move(f);
        return *this;
    }

    // A field whose value must also pass `check`: it returns what is wrong with a value ("" when
    // nothing is), which becomes the template's error at that field.
    template <class M, class Check>
        requires std::is_invocable_r_v<std::string, Check, const M&>
    TypeBuilder& field(const std::string& name, M T::*member, Check check) {
        FieldInfo f;
        f.name = name;
        auto decode = [check](FieldReader& r, M& out) {
            M value{};
            FieldCodec<M>::read(r, value);
            if (std::string wrong = check(value); !wrong.empty()) r.fail(wrong);
            out = std::move(value);
        };
        f.read = [member, decode](Component& c, FieldReader& r) { decode(r, static_cast<T&>(c).*member); };
        f.validate = [decode](FieldReader& r) {
            M scratch{};
            decode(r, scratch);
        };
        info_.fields_[name] = std::move(f);
        return *this;
    }

    template <class R>
    TypeBuilder& op(const std::string& name, R (T::*method)()) {
        OpInfo o{name, OpArgKind::None, [method](Component& c, const OpArg&) { (static_cast<T&>(c).*method)(); }};
        info_.ops_[name] = std::move(o);
        return *this;
    }

    template <class R, class A>
    TypeBuilder& op(const std::string& name, R (T::*method)(A)) {
        using D = std::decay_t<A>;
        OpInfo o{name, detail::opArgKindOf<A>(), [method](Component& c, const OpArg& a) {
                     (static_cast<T&>(c).*method)(std::get<D>(a));
                 }};
        info_.ops_[name] = std::move(o);
        return *this;
    }

private:
    TypeInfo& info_;
};

class Registry {
public:
    // Registers T (deriving from Base, already registered) under `name`. Registering a name again
    // replaces the earlier entry, so registration functions may run more than once.
    template <class T, class Base>
    TypeBuilder<T> add(const std::string& name) {
        static_assert(std::is_base_of_v<Base, T>);
        TypeInfo& info = entry(name, typeid(T), typeid(Base));
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.factory_ = []() -> Component* { return new T(); };
        else
            info.factory_ = nullptr;
        return TypeBuilder<T>(info);
    }
    // The root of the hierarchy (Component) is registered with no base.
    template <class T>
    TypeBuilder<T> addRoot(const std::string& name) {
        TypeInfo& info = entry(name, typeid(T), typeid(void));
        return TypeBuilder<T>(info);
    }

    template <class E>
    void addEnum(std::vector<std::pair<std::string, int>> names) {
        enums_[typeid(E)] = std::move(names);
    }
    // The enum's value for `name` (case-sensitive); false when unknown.
    bool enumValue(std::type_index type, std::string_view name, int& value) const;
    std::vector<std::string> enumNames(std::type_index type) const;

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    template <class T>
    const TypeInfo* typeOf() const {
        return find(typeid(T));
    }

private:
    TypeInfo& entry(const std::string& name, std::type_index type, std::type_index base);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::unordered_map<std::type_index, std::vector<std::pair<std::string, int>>> enums_;
};

Registry& registry();

// Checks for `field(name, member, check)`: a whole number from `min` up, or from `min` to `max`.
inline auto atLeast(int min) {
    return [min](int v) {
        return v >= min ? std::string() : "expected a whole number of " + std::to_string(min) + " or more, got " + std::to_string(v);
    };
}
inline auto inRange(int min, int max) {
    return [min, max](int v) {
        return v >= min && v <= max ? std::string()
                                    : "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                                          ", got " + std::to_string(v);
    };
}

} // namespace bt
