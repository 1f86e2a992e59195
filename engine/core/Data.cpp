/*
 * Holds the value access and the JSON text conversion of a variant-backed tree. Readers taken on
 * the wrong kind don't throw: they give the caller's fallback, null or an empty container, while
 * the two writers, push() and the keyed operator[], turn the value into the container they need.
 * Text goes in through parse(), checkJsonText and then fromJson, and comes out through toJson and
 * dump(), both conversions calling themselves for nested values.
 */
#include "engine/core/Data.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonCheck.h"
#include "engine/core/JsonConvert.h"

namespace bt {

namespace {
// Shared by every miss of the indexed operator[]; being static, it outlives the call, so a
// reference to it never dangles.
const Data& nullData() {
    static const Data n;
    return n;
}
const Data::Array& emptyArray() {
    static const Data::Array a;
    return a;
}
const Data::Object& emptyObject() {
    static const Data::Object o;
    return o;
}
} // namespace

bool Data::asBool(bool fallback) const {
    if (auto* b = std::get_if<bool>(&value_)) return *b;
    return fallback;
}

std::int64_t Data::asInt(std::int64_t fallback) const {
    if (auto* i = std::get_if<std::int64_t>(&value_)) return *i;
    if (auto* d = std::get_if<double>(&value_)) {
        // Out of range (or NaN) a cast would be undefined.
        if (!(*d >= -9.2e18 && *d <= 9.2e18)) return fallback;
        // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2. The bounds
        // above sit just inside the 64-bit limit of about 9.223e18.
        return static_cast<std::int64_t>(*d);
    }
    return fallback;
}

double Data::asDouble(double fallback) const {
    if (auto* d = std::get_if<double>(&value_)) return *d;
    // Whole numbers beyond 2^53 may be rounded here, as a double has no more exact integers.
    if (auto* i = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*i);
    return fallback;
}

std::string Data::asString(std::string fallback) const {
    if (auto* s = std::get_if<std::string>(&value_)) return *s;
    return fallback;
}

std::size_t Data::size() const {
    if (auto* a = std::get_if<Array>(&value_)) return a->size();
    if (auto* o = std::get_if<Object>(&value_)) return o->size();
    return 0;
}

const Data& Data::operator[](std::size_t i) const {
    const Array& a = items();
    return i < a.size() ? a[i] : nullData();
}

// Anything that isn't an array is discarded and replaced by an empty one first. The returned
// reference holds only until a later push makes the vector reallocate.
Data& Data::push(Data v) {
    if (!isArray()) value_ = Array{};
    auto& a = std::get<Array>(value_);
    a.push_back(std::move(v));
    return a.back();
}

const Data::Array& Data::items() const {
    if (auto* a = std::get_if<Array>(&value_)) return *a;
    return emptyArray();
}

Data& Data::operator[](std::string_view key) {
    if (!isObject()) value_ = Object{};
    auto& o = std::get<Object>(value_);
    for (auto& [k, v] : o)
        if (k == key) return v;
    // A missing key is appended as null, which keeps insertion order. The growth may move the
    // members, so references from earlier lookups can be left dangling.
    o.emplace_back(std::string(key), Data());
    return o.back().second;
}

const Data* Data::find(std::string_view key) const {
    if (auto* o = std::get_if<Object>(&value_))
        for (const auto& [k, v] : *o)
            if (k == key) return &v;
    return nullptr;
}

const Data::Object& Data::members() const {
    if (auto* o = std::get_if<Object>(&value_)) return *o;
    return emptyObject();
}

std::optional<Data> Data::parse(std::string_view text, std::string* error) {
    if (auto problem = checkJsonText(text)) {
        // `error` is written only on failure; after a successful parse it keeps whatever it held.
        if (error) *error = *problem;
        return std::nullopt;
    }
    try {
        return fromJson(nlohmann::ordered_json::parse(text));
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string Data::dump(int indent) const {
    // Invalid UTF-8 in a string is written as the replacement character; the library's default
    // handler would throw instead. A negative indent gives one line.
    return toJson(*this).dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::ordered_json toJson(const Data& d) {
    if (d.isNull()) return nullptr;
    if (d.isBool()) return d.asBool();
    // Must come before the isNumber() test, which is also true for integers: 9007199254740993 sent
    // through a double would come out as 9007199254740992.
    if (d.isInt()) return d.asInt();
    if (d.isNumber()) return d.asDouble();
    if (d.isString()) return d.asString();
    if (d.isArray()) {
        auto a = nlohmann::ordered_json::array();
        for (const Data& v : d.items()) a.push_back(toJson(v));
        return a;
    }
    // A Data object's keys are unique already: appended as they come, not looked up one by one
    // (an ordered map's operator[] searches, so a large object would cost N^2).
    auto o = nlohmann::ordered_json::object();
    auto& members = o.get_ref<nlohmann::ordered_json::object_t&>();
    members.reserve(d.members().size());
    for (const auto& [k, v] : d.members()) members.Container::emplace_back(k, toJson(v));
    return o;
}

Data fromJson(const nlohmann::ordered_json& j) {
    switch (j.type()) {
    case nlohmann::json::value_t::boolean: return Data(j.get<bool>());
    case nlohmann::json::value_t::number_integer: return Data(j.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
        // Beyond the signed range a cast would wrap to a negative number.
        const std::uint64_t u = j.get<std::uint64_t>();
        // 9223372036854775808 is one past the limit, so it is kept as a double, and asInt() on it
        // then returns the fallback.
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return Data(static_cast<double>(u));
        return Data(static_cast<std::int64_t>(u));
    }
    case nlohmann::json::value_t::number_float: return Data(j.get<double>());
    case nlohmann::json::value_t::string: return Data(j.get<std::string>());
    case nlohmann::json::value_t::array: {
        Data a = Data::array();
        for (const auto& v : j) a.push(fromJson(v));
        return a;
    }
    case nlohmann::json::value_t::object: {
        // The parser keeps one value per key, so the members are unique as they come.
        Data::Object o;
        o.reserve(j.size());
        for (auto it = j.begin(); it != j.end(); ++it) o.emplace_back(it.key(), fromJson(it.value()));
        return Data(std::move(o));
    }
    default: return Data();
    }
}

} // namespace bt
