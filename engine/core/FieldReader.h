#pragma once
// Decoding of designer field values (from templates) into C++ members.
//
// A FieldReader stands on one value of a template; FieldCodec<T> knows how to turn it into a T.
// Supported: int, float, bool, std::string, char16_t (a one-character string), Vec2/3/4, Color,
// registered enums, records (plain structs that list their fields in RecordFields<T>),
// std::vector and std::array of those, Ref<SceneObject>, Ref<SomeComponent>, TemplateRef and
// AssetRef<T>.
#include <array>
#include <concepts>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Utf8.h"

namespace bt {

class SceneObject;
class Component;

enum class ValueKind { Null, Bool, Number, String, Array, Object };
// "a string", "an object"... for error messages.
const char* valueKindName(ValueKind kind);

class FieldReader {
public:
    virtual ~FieldReader() = default;
    virtual ValueKind kind() = 0;
    virtual int readInt() = 0;
    virtual float readFloat() = 0;
    virtual bool readBool() = 0;
    virtual std::string readString() = 0;
    virtual int readEnum(std::type_index type) = 0;
    // Arrays: size, then enter(i) ... leave() around each element.
    virtual std::size_t arraySize() = 0;
    virtual void enter(std::size_t index) = 0;
    virtual void leave() = 0;
    // Records (JSON objects): the keys present in file order, then enterKey(key) ... leave()
    // around each value read.
    virtual std::vector<std::string> recordKeys() = 0;
    virtual void enterKey(const std::string& key) = 0;
    // References; null for a JSON null. When only checking a template, these may return null.
    virtual SceneObject* readObject() = 0;
    virtual Component* readComponent(std::type_index type) = 0;
    virtual std::string readTemplatePath() = 0;
    virtual std::shared_ptr<void> readAsset(std::type_index type, std::string& path) = 0;
    // Reports a bad value at the current place; never returns.
    [[noreturn]] virtual void fail(const std::string& what) = 0;
};

// A reference to another object template by resource path ("prefab/Coin").
struct TemplateRef {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

// A reference to a loaded asset (audio clip, sprite, material, ...), kept with its path.
template <class T>
struct AssetRef {
    std::string path;
    std::shared_ptr<T> asset;
    T* get() const { return asset.get(); }
    T* operator->() const { return asset.get(); }
    explicit operator bool() const { return static_cast<bool>(asset); }
};

template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<int> {
    static void read(FieldReader& r, int& v) { v = r.readInt(); }
};
template <>
struct FieldCodec<float> {
    static void read(FieldReader& r, float& v) { v = r.readFloat(); }
};
template <>
struct FieldCodec<bool> {
    static void read(FieldReader& r, bool& v) { v = r.readBool(); }
};
template <>
struct FieldCodec<std::string> {
    static void read(FieldReader& r, std::string& v) { v = r.readString(); }
};

// One character of text as a 16-bit unit, written as a string of that one character ("+").
template <>
struct FieldCodec<char16_t> {
    static void read(FieldReader& r, char16_t& v) {
        const std::string text = r.readString();
        const std::u16string units = toUtf16(text);
        if (units.size() != 1) r.fail("expected a single character, got \"" + text + "\"");
        v = units[0];
    }
};

namespace detail {
template <class V, int N>
void readFloats(FieldReader& r, V& v) {
    if (r.kind() != ValueKind::Array || r.arraySize() != N)
        r.fail("expected an array of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
        r.enter(static_cast<std::size_t>(i));
        v[i] = r.readFloat();
        r.leave();
    }
}
} // namespace detail

template <>
struct FieldCodec<Vec2> {
    static void read(FieldReader& r, Vec2& v) { detail::readFloats<Vec2, 2>(r, v); }
};
template <>
struct FieldCodec<Vec3> {
    static void read(FieldReader& r, Vec3& v) { detail::readFloats<Vec3, 3>(r, v); }
};
template <>
struct FieldCodec<Vec4> {
    static void read(FieldReader& r, Vec4& v) { detail::readFloats<Vec4, 4>(r, v); }
};

// Colours are "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] with channels 0..1.
bool parseHexColor(std::string_view text, Color& out);
template <>
struct FieldCodec<Color> {
    static void read(FieldReader& r, Color& c) {
        if (r.kind() == ValueKind::String) {
            if (!parseHexColor(r.readString(), c)) r.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            return;
        }
        if (r.kind() != ValueKind::Array || (r.arraySize() != 3 && r.arraySize() != 4))
            r.fail("expected a colour: \"#RRGGBB\" or an array of 3 or 4 numbers");
        float ch[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < r.arraySize(); ++i) {
            r.enter(i);
            ch[i] = r.readFloat();
            r.leave();
        }
        c = Color(ch[0], ch[1], ch[2], ch[3]);
    }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(FieldReader& r, E& v) { v = static_cast<E>(r.readEnum(typeid(E))); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(FieldReader& r, std::vector<T>& v) {
        if (r.kind() != ValueKind::Array) r.fail("expected an array");
        const std::size_t n = r.arraySize();
        v.clear();
        v.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            r.enter(i);
            FieldCodec<T>::read(r, v[i]);
            r.leave();
        }
    }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static void read(FieldReader& r, std::array<T, N>& v) {
        if (r.kind() != ValueKind::Array || r.arraySize() != N)
            r.fail("expected an array of " + std::to_string(N) + " elements");
        for (std::size_t i = 0; i < N; ++i) {
            r.enter(i);
            FieldCodec<T>::read(r, v[i]);
            r.leave();
        }
    }
};

// Records: a plain struct read from a JSON object by field name. A struct becomes one by
// listing its fields:
//
//   struct Number3D { char16_t key = 0; TemplateRef Number; };
//   template <> struct bt::RecordFields<Number3D> {
//       static constexpr const char* name = "Number3D";
//       static auto fields() { return std::tuple{bt::recordField("key", &Number3D::key),
//                                                bt::recordField("Number", &Number3D::Number)}; }
//   };
//
// Absent keys keep the struct's defaults; an unknown key is an error at that key, so a misspelt
// one is caught when the template is read. Records nest, and std::vector<Number3D> is a table.
template <class T>
struct RecordFields {};

template <class R, class M>
struct RecordField {
    const char* name;
    M R::*member;
};
template <class R, class M>
constexpr RecordField<R, M> recordField(const char* name, M R::*member) {
    return {name, member};
}

template <class T>
concept FieldRecord = requires {
    { RecordFields<T>::name } -> std::convertible_to<const char*>;
    RecordFields<T>::fields();
};

template <FieldRecord T>
struct FieldCodec<T> {
    static void read(FieldReader& r, T& v) {
        const char* type = RecordFields<T>::name;
        if (r.kind() != ValueKind::Object)
            r.fail(std::string("expected a ") + type + " record (an object), got " + valueKindName(r.kind()));
        const auto fields = RecordFields<T>::fields();
        for (const std::string& key : r.recordKeys()) {
            bool known = false;
            std::apply([&](const auto&... f) { ((known = known || key == f.name), ...); }, fields);
            if (known) continue;
            std::string names;
            std::apply([&](const auto&... f) { ((names += (names.empty() ? "" : ", ") + std::string(f.name)), ...); },
                       fields);
            r.enterKey(key);
            r.fail("unknown key \"" + key + "\" of " + type + " (one of: " + names + ")");
        }
        const std::vector<std::string> present = r.recordKeys();
        auto readOne = [&](const auto& f) {
            bool found = false;
            for (const std::string& key : present) found = found || key == f.name;
            if (!found) return;
            r.enterKey(f.name);
            FieldCodec<std::remove_cvref_t<decltype(v.*(f.member))>>::read(r, v.*(f.member));
            r.leave();
        };
        std::apply([&](const auto&... f) { (readOne(f), ...); }, fields);
    }
};

template <class C>
struct FieldCodec<Ref<C>> {
    static void read(FieldReader& r, Ref<C>& v) {
        if constexpr (std::is_same_v<C, SceneObject>) {
            v = Ref<C>(r.readObject());
        } else {
            Component* c = r.readComponent(typeid(C));
            v = Ref<C>(c ? dynamic_cast<C*>(c) : nullptr);
        }
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static void read(FieldReader& r, TemplateRef& v) { v.path = r.readTemplatePath(); }
};

template <class T>
struct FieldCodec<AssetRef<T>> {
    static void read(FieldReader& r, AssetRef<T>& v) {
        v.asset = std::static_pointer_cast<T>(r.readAsset(typeid(T), v.path));
    }
};

} // namespace bt
