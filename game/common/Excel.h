#pragma once
// Lists the text assets packed under the resource folder "config".
#include <any>
#include <map>
#include <string>
#include <vector>

class Excel {
public:
    Excel() = delete;

    // Kept for tables read from the config texts; nothing fills them yet.
    static inline std::map<std::string, std::any> data;
    static inline std::map<std::string, std::vector<std::string>> attributeNames;

    // Loads every text asset under "config" and logs each one's name. Returns the names.
    static std::vector<std::string> Load();
};
