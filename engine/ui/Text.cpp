/*
 * A label with a key has its text replaced from the string table on waking and in setKey(); with
 * an empty key, text stays as it is.
 */
#include "engine/ui/Text.h"

#include "engine/ui/StringTable.h"

namespace bt {

void Text::setKey(std::string k, std::vector<std::string> a) {
    key = std::move(k);
    args = std::move(a);
    refreshKey();
}

void Text::refreshKey() {
    if (!key.empty()) text = StringTable::current().text(key, args);
}

void Text::awake() {
    Graphic::awake();
    refreshKey();
}

void Text::describe(Data& out) const {
    Graphic::describe(out);
    out["text"] = text;
    if (!key.empty()) out["key"] = key;
    out["fontSize"] = fontSize;
}

} // namespace bt
