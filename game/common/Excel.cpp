/*
 * Finds the config texts that can be read and reports their bare file names; the contents are only
 * probed, not kept.
 */
#include "game/common/Excel.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

std::vector<std::string> Excel::Load() {
    std::vector<std::string> names;
    for (const std::string& path : bt::resources().listTexts("config")) {
        if (!bt::resources().readText(path)) {
            bt::log::warning("config text " + path + " cannot be read");
            continue;
        }
        // "config/a.txt" gives "a.txt"; without a slash, npos + 1 wraps to 0 and the whole path is
        // kept.
        const std::string name = path.substr(path.rfind('/') + 1);
        bt::log::info(name);
        names.push_back(name);
    }
    return names;
}
