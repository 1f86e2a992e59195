#pragma once
// Decoding of designer field values (from templates) into C++ members.
//
// A FieldReader stands on one value of a template; FieldCodec<T> knows how to turn it into a T.
// Supported: int, float, bool, std::string, Vec2/3/4, Color, registered enums, std::vector and
// std::array of those, Ref<SceneObject>, Ref<SomeComponent>, TemplateRef and AssetRef<T>.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace bt {

class SceneObject;
class Component;

enum class ValueKind { Null, Bool, Number, String, Array, Object };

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
