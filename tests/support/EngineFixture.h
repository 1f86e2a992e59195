#pragma once
// A headless engine for tests: fixed 1/60 s frames, a fresh temporary data folder, the built-in
// assets plus tests/fixtures as resource roots, and a captured log.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace bt::test {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `n` frames of exactly 1/60 s.
    void frames(int n);
    Scene& scene() { return engine->scene(); }
    // True when the captured log has an entry of `level` containing `fragment`.
    static bool logged(log::Level level, const std::string& fragment) { return log::capturedContains(level, fragment); }

    std::unique_ptr<Engine> engine;
    std::filesystem::path dataDir;
    // Extra options a test may set before calling SetUp from its own SetUp.
    EngineOptions options;
};

// A fresh empty folder under the system's temporary folder.
std::filesystem::path makeTempDir(const std::string& prefix);

} // namespace bt::test
