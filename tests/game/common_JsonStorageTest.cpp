/*
 * Covers JsonStorage by saving under a name and loading back, once as plain text and once as a
 * struct that passes through bt::Data by way of toData and fromData. The fixture points the
 * persistent folder and the data folder at places below dataDir, so each test can check the file
 * on disk as well as the loaded value. Failures are told apart by exception type and log capture.
 * The last test turns to Excel, which lists config texts from the resource roots.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Resources.h"
#include "engine/storage/Folders.h"
#include "game/common/Excel.h"
#include "game/common/JsonStorage.h"
#include "tests/support/EngineFixture.h"

namespace {

using bt::log::Level;
using storage::JsonStorage;

struct Formation {
    std::vector<std::vector<float>> positions;
};

// Each inner vector becomes an array of numbers, so {{1, 2, 3}} turns into {"positions": [[1.0,
// 2.0, 3.0]]}.
bt::Data toData(const Formation& f) {
    bt::Data list = bt::Data::array();
    for (const auto& p : f.positions) {
        bt::Data xyz = bt::Data::array();
        for (float v : p) xyz.push(v);
        list.push(std::move(xyz));
    }
    bt::Data d = bt::Data::object();
    d["positions"] = std::move(list);
    return d;
}

// Appends to f.positions without clearing it, so f must start out empty. Without a "positions" key
// f stays as it was.
void fromData(const bt::Data& d, Formation& f) {
    const bt::Data* list = d.find("positions");
    if (!list) return;
    for (const bt::Data& p : list->items()) {
        std::vector<float> xyz;
        for (const bt::Data& v : p.items()) xyz.push_back(static_cast<float>(v.asDouble()));
        f.positions.push_back(xyz);
    }
}

class JsonFiles : public bt::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        bt::setPersistentDataFolder(dataDir / "persistent");
        bt::setDataFolder(dataDir / "data");
        // Only the data side needs its folder made up front: saving to a sub path that does not
        // exist is an error, as the "/no/such/folder/" case shows.
        std::filesystem::create_directories(dataDir / "data" / "res" / "json");
    }
    void TearDown() override {
        bt::setPersistentDataFolder({});
        bt::setDataFolder({});
        EngineFixture::TearDown();
    }
};

TEST_F(JsonFiles, TextRoundTripKeepsTheLineBreakAndTheLastSave) {
    // The text comes back with a line break added: two characters go in and three come out.
    JsonStorage::save("empty", "{}");
    EXPECT_TRUE(logged(Level::Info, "写入成功"));
    EXPECT_EQ(JsonStorage::load("empty"), std::optional<std::string>("{}\n"));
    EXPECT_EQ(JsonStorage::persistentFile("empty"), dataDir / "persistent" / "empty.json");

    JsonStorage::save("empty", std::string("[1]"));
    EXPECT_EQ(JsonStorage::load("empty"), std::optional<std::string>("[1]\n"));
}

TEST_F(JsonFiles, ANameNeverSavedLoadsAsNothingAndLogsNothing) {
    bt::log::clearCaptured();
    EXPECT_FALSE(JsonStorage::load("never").has_value());
    EXPECT_FALSE(JsonStorage::load<Formation>("never").has_value());
    EXPECT_TRUE(bt::log::captured().empty());
}

TEST_F(JsonFiles, RecordsRoundTripThroughTheirDataForm) {
    // These values are exact in binary floating point, so the comparison after the trip through
    // text needs no tolerance.
    const Formation written{{{0, 0, 0}, {1.5f, 0, -1}}};
    JsonStorage::save("formation", written);
    const std::optional<Formation> read = JsonStorage::load<Formation>("formation");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->positions, written.positions);
    EXPECT_TRUE(logged(Level::Info, "json读取成功"));
}

TEST_F(JsonFiles, TheDataFolderVariantWritesAtTheSubPath) {
    JsonStorage::save("Blue", Formation{{{1, 2, 3}}}, "/res/json/");
    const auto text = bt::readFile(dataDir / "data" / "res" / "json" / "Blue.json");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "{\"positions\":[[1.0,2.0,3.0]]}\n");
}

TEST_F(JsonFiles, BrokenTextAndUnsafeNamesAreErrors) {
    // Plain text is stored unchecked; the error only comes when the typed load parses it.
    JsonStorage::save("broken", "{\"positions\": [");
    try {
        (void)JsonStorage::load<Formation>("broken");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("broken.json: not valid JSON"), std::string::npos) << e.what();
    }
    for (const char* name : {"../escape", "a/b", "..", ""})
        EXPECT_THROW(JsonStorage::save(name, "{}"), std::invalid_argument) << name;
    EXPECT_THROW(JsonStorage::save("x", bt::Data(1), "/../../"), std::invalid_argument);
    // A bad name or a sub path that climbs out gives invalid_argument, while a well-formed path to
    // a missing folder gives runtime_error.
    EXPECT_THROW(JsonStorage::save("x", bt::Data(1), "/no/such/folder/"), std::runtime_error);
}

TEST_F(JsonFiles, ExcelListsTheConfigTexts) {
    bt::resources().setRoots({std::filesystem::path(BLUETIDE_TEST_FIXTURES_DIR) / "game"});
    EXPECT_EQ(Excel::Load(), (std::vector<std::string>{"Balance", "Skins"}));
    EXPECT_TRUE(logged(Level::Info, "Balance"));
    // Load returns the names but leaves the static data empty.
    EXPECT_TRUE(Excel::data.empty());
}

} // namespace
