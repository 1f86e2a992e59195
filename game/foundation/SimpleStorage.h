#pragma once
// The stored settings as the game uses them: every write is flushed before the call returns;
// booleans are kept as the integer 1 (true) or 2 (false), and read as true below 2, so an absent
// key (0) reads as true and every switch starts on.
#include <string>

namespace storage {

class SimpleStorage {
public:
    SimpleStorage() = delete;

    static void save(const std::string& key, int value);
    static void save(const std::string& key, float value);
    static void save(const std::string& key, const std::string& value);
    // Text literals are text, not booleans.
    static void save(const std::string& key, const char* value) { save(key, std::string(value)); }
    static void save(const std::string& key, bool value);
    // A double would silently pick one of the above.
    static void save(const std::string& key, double value) = delete;

    // The absent value is 0, 0.0 or the empty text.
    static int loadInt(const std::string& key);
    static float loadFloat(const std::string& key);
    static std::string loadString(const std::string& key);
    static bool loadBool(const std::string& key);

    static void DeleteAll();
};

} // namespace storage
