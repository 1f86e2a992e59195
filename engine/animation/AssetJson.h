#pragma once
// Reading animation asset files: JSON values checked one by one, each failure an
// AnimationAssetError that says where. Engine-internal.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/animation/AnimationAssetError.h"

namespace bt::detail {

using Json = nlohmann::ordered_json;

class AssetJson {
public:
    explicit AssetJson(std::string source) : source_(std::move(source)) {}
    const std::string& source() const { return source_; }

    // The parsed document (an object), or a failure with the parser's line and column.
    Json parse(std::string_view text) const;

    [[noreturn]] void fail(const std::string& pointer, const std::string& what) const;
    void allowOnly(const Json& object, const std::string& pointer, std::initializer_list<const char*> keys) const;
    const Json& require(const Json& object, const std::string& pointer, const char* key) const;
    float number(const Json& j, const std::string& pointer) const;
    bool boolean(const Json& j, const std::string& pointer) const;
    std::string string(const Json& j, const std::string& pointer) const;
    int integer(const Json& j, const std::string& pointer) const;
    const Json& array(const Json& j, const std::string& pointer) const;
    const Json& object(const Json& j, const std::string& pointer) const;

    static std::string typeName(const Json& j);

private:
    std::string source_;
};

} // namespace bt::detail
