// Inputs the fuzzers found (tests/fixtures/fuzz, named after the target): each must now be
// refused with an error naming the file, never crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/animation/AnimationAssetError.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Resources.h"

namespace bt {
namespace {

namespace fs = std::filesystem;

// A file belongs to a target when its name starts with the target and a dash. The order is
// whatever the directory gives, and a missing fuzz folder throws here, which fails the test.
std::vector<fs::path> findings(const std::string& target) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(fs::path(BLUETIDE_TEST_FIXTURES_DIR) / "fuzz"))
        if (e.path().filename().string().rfind(target + "-", 0) == 0) out.push_back(e.path());
    return out;
}

TEST(FuzzFindings, AnimationAssetsAreRefusedNamingTheFile) {
    const struct {
        const char* target;
        void (*parse)(std::string_view);
    } targets[] = {
        {"animation_clip", [](std::string_view t) { AnimationClip::parse(t, "found.json", "Found"); }},
        {"animator_controller", [](std::string_view t) { AnimatorController::parse(t, "found.json"); }},
    };
    // Counted over both targets, so a run that finds no files fails instead of passing with
    // nothing checked.
    std::size_t seen = 0;
    for (const auto& t : targets)
        for (const fs::path& file : findings(t.target)) {
            SCOPED_TRACE(file.string());
            ++seen;
            const auto text = readFile(file);
            ASSERT_TRUE(text);
            try {
                t.parse(*text);
                // Reached only when parse returns. This failure doesn't end the test, so the
                // remaining files are still tried; an exception of another type isn't caught below
                // and ends it.
                ADD_FAILURE() << "accepted";
            } catch (const AnimationAssetError& e) {
                // rfind from position 0 can match only at the start, so the message must begin
                // with the name passed to parse.
                EXPECT_EQ(std::string(e.what()).rfind("found.json: ", 0), 0u) << e.what();
            }
        }
    EXPECT_GE(seen, 1u);
}

} // namespace
} // namespace bt
