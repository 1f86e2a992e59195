#pragma once
// Records as JSON text files: "<name>.json" in the persistent data folder, or, for design-time
// tools, below the data folder at a sub-path ("/res/json/").
//
// A record type T is written through a function toData(const T&) -> bt::Data and read through
// fromData(const bt::Data&, T&), found next to T. bt::Data itself is a record.
//
// Only a missing file is handled (load gives nothing). A file that cannot be written or read,
// and text that is not JSON, throw std::runtime_error naming the file. Names and sub-paths that
// would lead outside their folder throw std::invalid_argument.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Data.h"
#include "engine/core/Log.h"

namespace storage {

inline bt::Data toData(const bt::Data& record) { return record; }
inline void fromData(const bt::Data& data, bt::Data& record) { record = data; }

class JsonStorage {
public:
    JsonStorage() = delete;

    template <class T>
    static void save(const std::string& name, const T& obj) {
        save(name, toData(obj).dump());
    }
    static void save(const std::string& name, const std::string& json);
    static void save(const std::string& name, const char* json) { save(name, std::string(json)); }
    template <class T>
    static void save(const std::string& name, const T& json, const std::string& path) {
        write(dataFolderFile(name, path), toData(json).dump());
    }

    // The file's text (with the line break save wrote), or nothing when there is no such file.
    static std::optional<std::string> load(const std::string& name);
    template <class T>
    static std::optional<T> load(const std::string& name) {
        const std::optional<std::string> text = load(name);
        if (!text) return std::nullopt;
        bt::log::info("json读取成功");
        T record{};
        fromData(parse(*text, persistentFile(name)), record);
        return record;
    }

    // "<persistent data folder>/<name>.json".
    static std::filesystem::path persistentFile(const std::string& name);
    // "<data folder><path><name>.json"; path begins and ends with "/".
    static std::filesystem::path dataFolderFile(const std::string& name, const std::string& path);

private:
    static void write(const std::filesystem::path& file, const std::string& text);
    static bt::Data parse(const std::string& text, const std::filesystem::path& file);
};

} // namespace storage
