/*
 * Builds a new engine for each test and tears it down again. The captured log and the templates
 * outlive an engine, so they are cleared around it to keep one test from seeing another's.
 */
#include "tests/support/EngineFixture.h"

#include <random>

#include "engine/core/Resources.h"
#include "engine/scene/SceneTypes.h"
#include "engine/scene/Template.h"

namespace bt::test {

std::filesystem::path makeTempDir(const std::string& prefix) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

void EngineFixture::SetUp() {
    log::setConsoleLevel(log::Level::Error);
    log::clearCaptured();
    registerSceneTypes();
    dataDir = makeTempDir("bluetide-test");
    options.dataDir = dataDir;
    // Roots chosen by the test are kept, while its dataDir is always replaced.
    if (options.resourceRoots.empty())
        options.resourceRoots = {BLUETIDE_TEST_FIXTURES_DIR, BLUETIDE_ASSETS_DIR};
    templates().clear();
    engine = std::make_unique<Engine>(options);
}

void EngineFixture::TearDown() {
    // The engine goes first, while its templates and data folder still exist.
    engine.reset();
    templates().clear();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

void EngineFixture::frames(int n) {
    for (int i = 0; i < n; ++i) engine->runFrame();
}

} // namespace bt::test
