#include "game/foundation/GameOptions.h"

#include "engine/scene/Engine.h"

namespace {

// Held by the engine, so each engine (each run, each test) starts from the defaults.
class HeldGameOptions : public bt::Service {
public:
    explicit HeldGameOptions(bt::Engine&) {}
    GameOptions value;
};

} // namespace

void useGameOptions(bt::Engine& engine, GameOptions options) { engine.service<HeldGameOptions>().value = std::move(options); }

const GameOptions& gameOptions() {
    static const GameOptions defaults;
    if (!bt::Engine::exists()) return defaults;
    return bt::Engine::current().service<HeldGameOptions>().value;
}
