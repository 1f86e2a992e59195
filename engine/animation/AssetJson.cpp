/*
 * Checks JSON values one at a time and hands them back as plain C++ types or as references into
 * the document. The checks end in fail(), which throws with the source name and the JSON pointer
 * the caller passed in, so callers build that pointer as they descend and need no error handling
 * of their own.
 */
#include "engine/animation/AssetJson.h"

#include <cmath>
#include <limits>

#include "engine/core/JsonCheck.h"

namespace bt::detail {

Json AssetJson::parse(std::string_view text) const {
    // The text check runs before the parser and its message goes out without a pointer, as there
    // is no document yet to point into.
    if (auto problem = checkJsonText(text)) throw AnimationAssetError(source_ + ": " + *problem);
    Json doc;
    try {
        // The library's exceptions are turned into AnimationAssetError here, so callers have one
        // type to catch.
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        fail("", std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) fail("", "expected a JSON object, got " + typeName(doc));
    return doc;
}

void AssetJson::fail(const std::string& pointer, const std::string& what) const {
    // An empty pointer stands for the document itself and is shown as "/". A bad speed in the
    // third state reads "<source>: /states/2/speed: number out of range".
    throw AnimationAssetError(source_ + ": " + (pointer.empty() ? "/" : pointer) + ": " + what);
}

// Stops at the first unknown key and lists the accepted ones, so a misspelt optional key is
// reported instead of silently ignored.
void AssetJson::allowOnly(const Json& object, const std::string& pointer, std::initializer_list<const char*> keys) const {
    for (const auto& [key, _] : object.items()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (!known) {
            std::string list;
            for (const char* k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
            fail(pointer + "/" + key, "unknown key \"" + key + "\" (expected one of " + list + ")");
        }
    }
}

const Json& AssetJson::require(const Json& object, const std::string& pointer, const char* key) const {
    // Must come before the lookup: operator[] on a const object requires the key to exist. The
    // reference returned points into `object` and lives only as long as it does.
    if (!object.contains(key)) fail(pointer, std::string("missing \"") + key + "\"");
    return object[key];
}

float AssetJson::number(const Json& j, const std::string& pointer) const {
    if (!j.is_number()) fail(pointer, "expected a number, got " + typeName(j));
    // Read as a double so the range can be tested before narrowing: 1e39 fits a double but no
    // float, and converting it would be undefined.
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) fail(pointer, "number out of range");
    return static_cast<float>(v);
}

bool AssetJson::boolean(const Json& j, const std::string& pointer) const {
    if (!j.is_boolean()) fail(pointer, "expected true or false, got " + typeName(j));
    return j.get<bool>();
}

std::string AssetJson::string(const Json& j, const std::string& pointer) const {
    if (!j.is_string()) fail(pointer, "expected a string, got " + typeName(j));
    return j.get<std::string>();
}

int AssetJson::integer(const Json& j, const std::string& pointer) const {
    // Goes by how the number was written: 3 passes, while 3.0 is stored as floating point and
    // refused.
    if (!j.is_number_integer()) fail(pointer, "expected a whole number, got " + typeName(j));
    const auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) fail(pointer, "number out of range");
    return static_cast<int>(v);
}

// Returns its argument, so the check can wrap another call, as in array(require(...)).
const Json& AssetJson::array(const Json& j, const std::string& pointer) const {
    if (!j.is_array()) fail(pointer, "expected an array, got " + typeName(j));
    return j;
}

const Json& AssetJson::object(const Json& j, const std::string& pointer) const {
    if (!j.is_object()) fail(pointer, "expected an object, got " + typeName(j));
    return j;
}

std::string AssetJson::typeName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    // Reached by the library's remaining kinds, binary and discarded values.
    default: return "an unexpected value";
    }
}

} // namespace bt::detail
