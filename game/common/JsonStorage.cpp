/*
 * Builds checked file paths for records and moves their text to and from disk. Names and sub-paths
 * are checked before a path is built, so reading and writing start from a path that passed.
 * Failures are thrown with the file's path in the message.
 */
#include "game/common/JsonStorage.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/storage/Folders.h"

namespace storage {

namespace fs = std::filesystem;

namespace {

// A record's name is one file name: it must not climb out of its folder.
void checkName(const std::string& name) {
    // Both slash kinds are refused on every platform, and so is a NUL, which would cut the name
    // short in the system's file calls.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
        name.find('\0') != std::string::npos)
        throw std::invalid_argument("JsonStorage: \"" + name + "\" is not a plain file name");
}

void checkSubPath(const std::string& path) {
    // Compares whole path parts, so "/a..b/" passes while "/a/../b/" is refused.
    for (const auto& part : fs::path(path))
        if (part == "..") throw std::invalid_argument("JsonStorage: the path \"" + path + "\" leaves the data folder");
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
        throw std::invalid_argument("JsonStorage: the path \"" + path + "\" is not a plain folder path");
}

} // namespace

fs::path JsonStorage::persistentFile(const std::string& name) {
    checkName(name);
    return fs::path(bt::persistentDataFolder().string() + "/" + name + ".json");
}

fs::path JsonStorage::dataFolderFile(const std::string& name, const std::string& path) {
    checkName(name);
    checkSubPath(path);
    // Joined as strings on purpose: path begins with "/", and the path operator "/" would take it
    // as absolute and drop the data folder.
    return fs::path(bt::dataFolder().string() + path + name + ".json");
}

void JsonStorage::save(const std::string& name, const std::string& json) { write(persistentFile(name), json); }

void JsonStorage::write(const fs::path& file, const std::string& text) {
    // The stream creates the file but not its folder, which must already exist.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(errno));
    bt::log::info("写入成功");
    out << text << '\n';
    // Buffered text may reach the disk only on close, so the stream is tested again afterwards to
    // catch a late failure.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(errno));
}

std::optional<std::string> JsonStorage::load(const std::string& name) {
    const fs::path file = persistentFile(name);
    std::error_code ec;
    if (!fs::exists(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string() + ": " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    // The input stream is tested, not the text stream: copying an empty file sets the fail bit on
    // the latter, and such a file comes back as an empty string.
    if (in.bad()) throw std::runtime_error("cannot read " + file.string());
    return text.str();
}

bt::Data JsonStorage::parse(const std::string& text, const fs::path& file) {
    std::string error;
    std::optional<bt::Data> data = bt::Data::parse(text, &error);
    if (!data) throw std::runtime_error(file.string() + ": not valid JSON: " + error);
    return *data;
}

} // namespace storage
