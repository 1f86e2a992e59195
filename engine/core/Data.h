#pragma once
// A small JSON-shaped value tree, so that game code can read and write JSON text (records,
// reports) without knowing the JSON library the engine uses.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bt {

class Data {
public:
    using Array = std::vector<Data>;
    using Object = std::vector<std::pair<std::string, Data>>; // keeps insertion order

    Data() = default;
    Data(std::nullptr_t) {}
    Data(bool v) : value_(v) {}
    Data(int v) : value_(static_cast<std::int64_t>(v)) {}
    Data(std::int64_t v) : value_(v) {}
    Data(std::size_t v) : value_(static_cast<std::int64_t>(v)) {}
    Data(double v) : value_(v) {}
    Data(float v) : value_(static_cast<double>(v)) {}
    Data(const char* v) : value_(std::string(v)) {}
    Data(std::string v) : value_(std::move(v)) {}
    Data(std::string_view v) : value_(std::string(v)) {}
    Data(Array v) : value_(std::move(v)) {}
    Data(Object v) : value_(std::move(v)) {}

    static Data array() { return Data(Array{}); }
    static Data object() { return Data(Object{}); }

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    bool isBool() const { return std::holds_alternative<bool>(value_); }
    bool isInt() const { return std::holds_alternative<std::int64_t>(value_); }
    bool isNumber() const { return isInt() || std::holds_alternative<double>(value_); }
    bool isString() const { return std::holds_alternative<std::string>(value_); }
    bool isArray() const { return std::holds_alternative<Array>(value_); }
    bool isObject() const { return std::holds_alternative<Object>(value_); }

    bool asBool(bool fallback = false) const;
    std::int64_t asInt(std::int64_t fallback = 0) const;
    double asDouble(double fallback = 0) const;
    std::string asString(std::string fallback = {}) const;

    // Arrays.
    std::size_t size() const;
    const Data& operator[](std::size_t i) const;
    Data& push(Data v);
    const Array& items() const;
    // Objects: get or create a member; find returns null when absent.
    Data& operator[](std::string_view key);
    const Data* find(std::string_view key) const;
    const Object& members() const;

    // JSON text. parse() returns nothing and sets `error` (with line and column) on bad text.
    static std::optional<Data> parse(std::string_view text, std::string* error = nullptr);
    std::string dump(int indent = -1) const;

    bool operator==(const Data&) const = default;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Object> value_;
};

} // namespace bt
