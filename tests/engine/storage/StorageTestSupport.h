#pragma once
// A fresh temporary folder per test and the captured log, for the storage tests.
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"

namespace bt::test {

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setConsoleLevel(log::Level::Error);
        log::clearCaptured();
        dir = makeTempDir("bluetide-storage");
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    static bool logged(log::Level level, const std::string& fragment) { return log::capturedContains(level, fragment); }
    // The captured entries of `level` since the last log::clearCaptured().
    static std::vector<std::string> capturedAt(log::Level level) {
        std::vector<std::string> found;
        for (const auto& entry : log::captured())
            if (entry.level == level) found.push_back(entry.message);
        return found;
    }
    static void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Files in `dir` whose names contain `fragment`.
    std::vector<std::filesystem::path> filesContaining(const std::string& fragment) const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().filename().string().find(fragment) != std::string::npos) found.push_back(entry.path());
        return found;
    }

    std::filesystem::path dir;
};

} // namespace bt::test
