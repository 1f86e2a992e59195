/*
 * Checks how Resources turns an extensionless path into a file: which paths it refuses, which root
 * wins, and how typed loaders and bound files fit in. The ResourceRoots fixture makes two
 * temporary directories with overlapping contents, and each test chooses which of them act as
 * roots.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Resources.h"
#include "tests/support/EngineFixture.h"

namespace bt {
namespace {

TEST(ResourcePaths, RefusesPathsThatLeaveTheRoot) {
    const struct {
        const char* path;
        bool safe;
    } cases[] = {
        {"levels/Level1", true}, {"audio/pop(1)", true}, {"config", true},
        {"", false},             {"/etc/passwd", false}, {"../secret", false},
        {"levels/../../x", false}, {"levels//Level1", false}, {"levels/./Level1", false},
        {"levels\\Level1", false}, {"C:/x", false},       {"levels/", false},
    };
    // The check needs only the text of the path, with no root and no file on disk.
    for (const auto& c : cases) EXPECT_EQ(Resources::isSafePath(c.path), c.safe) << c.path;
}

class ResourceRoots : public ::testing::Test {
protected:
    std::filesystem::path base, overlay;
    void SetUp() override {
        base = test::makeTempDir("bt-res-base");
        overlay = test::makeTempDir("bt-res-overlay");
        // The name a exists in both directories, b only in base and c only in overlay, so a result
        // shows which root it came from.
        write(base / "config/a.json", "base-a");
        write(base / "config/b.txt", "base-b");
        write(overlay / "config/a.json", "overlay-a");
        write(overlay / "config/c.json", "overlay-c");
        write(base / "secret.txt", "no");
    }
    void TearDown() override {
        std::filesystem::remove_all(base);
        std::filesystem::remove_all(overlay);
    }
    static void write(const std::filesystem::path& p, const std::string& text) {
        // The parent directories must exist first, because ofstream does not create them.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
};

TEST_F(ResourceRoots, OverlaysWinAndListingMergesRoots) {
    Resources r({base});
    r.addOverlay(overlay);
    EXPECT_EQ(r.readText("config/a"), "overlay-a");
    EXPECT_EQ(r.readText("config/b"), "base-b");
    EXPECT_FALSE(r.readText("config/missing"));
    // Although both roots have config/a, it is listed once, and the merged list is sorted.
    EXPECT_EQ(r.listTexts("config"), (std::vector<std::string>{"config/a", "config/b", "config/c"}));
}

TEST_F(ResourceRoots, ALinkOutOfTheRootIsRefused) {
    // Here overlay is the only root, so secret.txt in base lies outside it. The path config/leak
    // looks harmless as text, so the refusal has to come from where the link leads.
    Resources r({overlay});
    std::filesystem::create_symlink(base / "secret.txt", overlay / "config/leak.txt");
    EXPECT_FALSE(r.readText("config/leak"));
    EXPECT_FALSE(r.readText("../" + base.filename().string() + "/secret"));
}

TEST_F(ResourceRoots, TypedLoadersCacheSuccessesOnly) {
    Resources r({base});
    int loads = 0;
    // The loader hands back an untyped pointer, so the object it makes must really be of the type
    // it is registered for. The counter shows how often a file was actually read.
    r.registerLoader<std::string>({".json"}, [&](const std::filesystem::path& f, const std::string&) -> std::shared_ptr<void> {
        ++loads;
        return std::make_shared<std::string>(*readFile(f));
    });
    EXPECT_EQ(*r.load<std::string>("config/a"), "base-a");
    EXPECT_EQ(*r.load<std::string>("config/a"), "base-a");
    // The second load came from the cache.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(r.load<std::string>("config/none"), nullptr);
    EXPECT_EQ(r.load<int>("config/a"), nullptr); // no loader for that type
}

// A file bound from outside the roots (the system's fonts) serves its path when no root has it.
TEST_F(ResourceRoots, BoundFilesComeAfterEveryRoot) {
    const std::filesystem::path system = test::makeTempDir("bt-res-system");
    write(system / "roboto/Bold.ttf", "system font");
    write(overlay / "fonts/Mine.ttf", "overlay font");
    Resources r({base});
    r.addOverlay(overlay);
    r.bindFile("fonts/Bold", system / "roboto/Bold.ttf");
    // This name is bound although overlay has a file for it, to show that a binding does not
    // replace one.
    r.bindFile("fonts/Mine", system / "roboto/Bold.ttf");
    // Binding a file that does not exist is accepted; its absence shows only in find.
    r.bindFile("fonts/Gone", system / "nowhere/Gone.ttf");
    const std::vector<std::string> ttf{".ttf"};
    EXPECT_EQ(r.find("fonts/Bold", ttf), system / "roboto/Bold.ttf");
    EXPECT_EQ(r.find("fonts/Mine", ttf), overlay / "fonts/Mine.ttf") << "a root's own file wins";
    EXPECT_FALSE(r.find("fonts/Gone", ttf)) << "a bound file that is not there is not found";
    EXPECT_FALSE(r.find("fonts/Bold", {".json"})) << "nor one of another kind";
    // TearDown knows only base and overlay, so this directory is removed here.
    std::filesystem::remove_all(system);
}

} // namespace
} // namespace bt
