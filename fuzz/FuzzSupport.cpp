#include "fuzz/FuzzSupport.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/EngineTypes.h"
#include "engine/scene/Engine.h"
#include "game/GameTypes.h"

namespace fuzz {

namespace {
bool ready = false;
std::unique_ptr<bt::Engine> engine;
} // namespace

void setUp() {
    if (ready) return;
    ready = true;
    // Refusals are the expected answer to most inputs: keep them off the console.
    bt::log::setConsoleOff();
    bt::resources().setRoots({BLUETIDE_ASSETS_DIR});
    bt::registerEngineTypes();
    registerGameTypes();
}

void setUpWithEngine() {
    if (engine) return;
    bt::EngineOptions options;
    options.headless = true;
    options.resourceRoots = {BLUETIDE_ASSETS_DIR};
    engine = std::make_unique<bt::Engine>(options);
    setUp();
}

} // namespace fuzz
