// Writes stored settings the way the game does (a write, then save()) as fast as it can, and
// prints each value on stdout, flushed, once its write returned. settings_crash_test kills it.
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings_crash_writer STORE\n");
        return 2;
    }
    bt::log::setConsoleLevel(bt::log::Level::Error);
    bt::SettingsStore store(argv[1]);
    // Often enough that kills land in the middle of last-good copies too.
    store.setLastGoodInterval(std::chrono::milliseconds(15));
    for (int gold = store.getInt("gold") + 1;; ++gold) {
        const bool written = store.set("gold", gold) && store.set("level", gold % 7) && store.save();
        if (!written) return 1;
        std::printf("%d\n", gold);
        std::fflush(stdout);
    }
}
