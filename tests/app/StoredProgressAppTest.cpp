// The executable where the disk says no: a read-only data folder, a full disk under the files it
// writes at the end, and a store with very many keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Data.h"
#include "engine/core/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchMount.h"

namespace {

namespace fs = std::filesystem;

// Runs the headless game on data folders that refuse writes, run full or hold thousands of keys,
// then checks what it reported, showed and stored. run() starts it on a fixture whose level is won
// within about a second, readJson() loads the report or dump it wrote, and dumpedText() picks the
// on-screen notice out of the dump. The order inside a test matters: the folder and store must be
// made while the disk still accepts writes, and only then is it locked or filled. Scratch mounts
// are locals of the test body, so they go out of scope before TearDown deletes dir.
class StoredProgress : public ::testing::Test {
protected:
    void SetUp() override { dir = bt::test::makeTempDir("bluetide-stored"); }
    void TearDown() override { fs::remove_all(dir); }

    bt::test::RunResult run(const fs::path& dataDir, const std::string& args) {
        return bt::test::runCommand(std::string(BLUETIDE_BINARY) + " --data-dir " + dataDir.string() + " --resources " +
                                    BLUETIDE_TEST_FIXTURES_DIR + "/app/outcome-at-once --headless --seed 3 " + args);
    }
    // A missing file is parsed as empty text and so fails here with its name. The check is EXPECT
    // because gtest's fatal assertions cannot be used in a function that returns a value.
    bt::Data readJson(const fs::path& file) {
        std::string error;
        auto data = bt::Data::parse(bt::readFile(file).value_or(""), &error);
        EXPECT_TRUE(data) << file << ": " << error;
        return data ? *data : bt::Data();
    }
    // The text of the dumped object at `path`, empty when there is none.
    static std::string dumpedText(const bt::Data& dump, const std::string& path) {
        for (const bt::Data& o : dump.find("objects")->items()) {
            if (o.find("path")->asString() != path) continue;
            const bt::Data* ui = o.find("ui");
            const bt::Data* text = ui ? ui->find("Text") : nullptr;
            // An object without a Text ends the search with an empty string too, so an empty
            // result does not tell a missing object from one without a label.
            return text && text->find("text") ? text->find("text")->asString() : "";
        }
        return "";
    }

    fs::path dir;
};

TEST_F(StoredProgress, AReadOnlyDataFolderShowsItsValuesAndSaysOnceThatChangesAreNotKept) {
    bt::test::ScratchMount folder(dir / "medium", 4 << 20);
    if (!folder.mounted()) GTEST_SKIP() << folder.why() << "; root needs a read-only mount to meet a read-only folder";
    const fs::path data = folder.path() / "data";
    ASSERT_EQ(run(data, "--frames 5").exitCode, 0); // an earlier run made the folder
    {
        // The block closes this store before the folder turns read-only and the game opens the
        // same file.
        bt::SettingsStore store(data / "settings.db");
        ASSERT_TRUE(store.set("gold", 300));
        ASSERT_TRUE(store.set("realLevel", 4));
    }
    ASSERT_TRUE(folder.makeReadOnly());

    // The report and dump go to dir, outside the mount, so they can still be written and the data
    // folder is the one thing that refuses.
    const bt::test::RunResult r =
        run(data, "--frames 90 --report " + (dir / "r.json").string() + " --dump " + (dir / "d.json").string());
    EXPECT_EQ(r.output.find("cannot create the lock file"), std::string::npos) << r.output;
    EXPECT_EQ(r.exitCode, 1) << "the one error of the run: " << r.output;
    const bt::Data report = readJson(dir / "r.json");
    // "stored" shows what is on disk, the 300 set above, while "progress" below shows the state of
    // the run.
    EXPECT_EQ(report.find("stored")->find("gold")->asInt(), 300);
    const bt::Data& errors = *report.find("errors");
    ASSERT_EQ(errors.size(), 1u) << r.output;
    EXPECT_NE(errors[0].asString().find("changes made in this run will not be kept"), std::string::npos);
    // The win one second in is played, but not kept.
    EXPECT_EQ(report.find("progress")->find("realLevel")->asInt(), 5);
    EXPECT_EQ(dumpedText(readJson(dir / "d.json"), "SavingNotice/Band/Text"),
              "Changes will not be kept: " + (data / "settings.db").string() + " is read-only");
    // The run reached realLevel 4 + 1 = 5 in memory; reading 4 from the reopened file shows that
    // the win did not get to disk.
    bt::SettingsStore after(data / "settings.db");
    EXPECT_EQ(after.getInt("realLevel"), 4);
}

// 40 KB left on the data folder's disk: the win cannot be stored. The run goes on with the level
// won and the gold paid, and says so once.
TEST_F(StoredProgress, ADiskThatRunsFullAtTheWinKeepsTheRunsProgress) {
    bt::test::ScratchMount disk(dir / "small", 1 << 20);
    if (!disk.mounted()) GTEST_SKIP() << disk.why() << "; tests/engine/storage covers a full disk through a failing layer";
    const fs::path data = disk.path() / "data";
    // Five frames end well before the win one second in, so the store exists but holds no win yet.
    // The counts of 1 below depend on that.
    ASSERT_EQ(run(data, "--frames 5").exitCode, 0); // an earlier run made the folder and its store
    // 40 << 10 is 40960 bytes. Filling the disk before the first run would make the store's
    // creation fail instead of the saving of the win.
    disk.fillLeaving(40 << 10);
    std::ofstream(dir / "in.jsonl") << "{\"frame\":200,\"type\":\"click\",\"target\":\"Main/UI/GoldRanPanel/Box/NoThanks\"}\n";
    // The click comes at frame 200, which leaves 140 frames for the gold to be paid and Level2 to
    // be built, both checked below.
    const bt::test::RunResult r = run(data, "--frames 340 --input " + (dir / "in.jsonl").string() + " --report " +
                                                (dir / "r.json").string() + " --dump " + (dir / "d.json").string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    const bt::Data report = readJson(dir / "r.json");
    const bt::Data& progress = *report.find("progress");
    EXPECT_EQ(progress.find("levelObject")->asString(), "Level2") << "the won level is not built again";
    EXPECT_EQ(progress.find("realLevel")->asInt(), 1);
    // One "no thanks" reward, paid once although storing it failed.
    EXPECT_EQ(progress.find("gold")->asInt(), 100);
    const bt::Data& changes = *report.find("economy")->find("changes");
    ASSERT_EQ(changes.size(), 1u);
    // Taken but not stored: the change counts for the running game while the write to disk did not
    // succeed.
    EXPECT_TRUE(changes[0].find("taken")->asBool());
    EXPECT_FALSE(changes[0].find("stored")->asBool());
    const bt::Data& errors = *report.find("errors");
    // A single entry, even though the run goes on for many frames with the disk still full.
    ASSERT_EQ(errors.size(), 1u) << r.output;
    EXPECT_NE(errors[0].asString().find("database or disk is full; progress is not being saved"), std::string::npos);
    EXPECT_EQ(dumpedText(readJson(dir / "d.json"), "SavingNotice/Band/Text"),
              "Progress is not being saved: database or disk is full");
}

TEST_F(StoredProgress, AFullDiskLeavesNoTruncatedReportOrDump) {
    bt::test::ScratchMount disk(dir / "full", 256 << 10);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const fs::path dump = disk.path() / "d.json", report = disk.path() / "r.json";
    std::ofstream(report) << "{\"earlier\": true}\n"; // a report of an earlier run stays whole
    // 2048 bytes are too few for either file. The earlier report has to be written before this,
    // while there is still room.
    disk.fillLeaving(2048);
    // The data folder is in dir and not on the full disk, so settings can be saved and the errors
    // come from the two files written at the end.
    const bt::test::RunResult r =
        run(dir / "data", "--frames 30 --report " + report.string() + " --dump " + dump.string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    // The path in the message ends in .tmp: new text goes to a side file first, so running out of
    // space does not touch the report already there.
    EXPECT_NE(r.output.find("--report: cannot write " + report.string() + ".tmp: No space left on device"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("--dump: cannot write " + dump.string() + ".tmp"), std::string::npos) << r.output;
    EXPECT_EQ(bt::readFile(report), "{\"earlier\": true}\n");
    EXPECT_FALSE(fs::exists(dump));
    // The failed side files must be gone as well, or they would go on taking space on a disk that
    // has none.
    EXPECT_FALSE(fs::exists(fs::path(dump).concat(".tmp")));
    EXPECT_FALSE(fs::exists(fs::path(report).concat(".tmp")));
}

TEST_F(StoredProgress, TheReportListsEveryKeyOfALargeStore) {
    const fs::path data = dir / "data";
    // No earlier run has made the folder here, so the test creates it before opening a store in
    // it.
    fs::create_directories(data);
    constexpr int kKeys = 5000;
    {
        bt::SettingsStore store(data / "settings.db");
        bt::SettingChanges many;
        for (int i = 0; i < kKeys; ++i) many.push_back({"key" + std::to_string(i), bt::SettingValue(i)});
        // All 5000 settings go in as one commit, and the block then closes the store before the
        // game opens it.
        ASSERT_TRUE(store.commit(many));
    }
    // Two frames are enough for a report and end long before the level is won.
    const bt::test::RunResult r = run(data, "--frames 2 --report " + (dir / "r.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const bt::Data report = readJson(dir / "r.json");
    const bt::Data& stored = *report.find("stored");
    int found = 0;
    // Each comparison adds 0 or 1. Counting by prefix leaves out keys of other names, so the total
    // must be exactly 5000.
    for (const auto& [key, value] : stored.members()) found += key.rfind("key", 0) == 0;
    EXPECT_EQ(found, kKeys);
    // The highest key, with its value, shows that the list keeps keys and values paired: key i
    // holds i.
    EXPECT_EQ(stored.find("key4999")->asInt(), 4999);
}

} // namespace
