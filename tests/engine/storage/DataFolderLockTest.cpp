/*
 * Checks that a data folder has one lock holder at a time and that the lock lasts as long as its
 * object. A refused lock is reported through held() and error() rather than an exception. The same
 * rule is then tried on a folder mounted read-only, where no lock file can be created.
 */
#include "engine/storage/DataFolderLock.h"
#include "tests/engine/storage/StorageTestSupport.h"
#include "tests/support/ScratchMount.h"

namespace bt::test {
namespace {

namespace fs = std::filesystem;

using DataFolderLockTest = StorageTest;

TEST_F(DataFolderLockTest, OneHolderPerFolderUntilItLetsGo) {
    auto first = std::make_unique<DataFolderLock>(dir);
    ASSERT_TRUE(first->held()) << first->error();
    {
        // Even a second lock within the same process is refused, so the process named in the error
        // is this test's own.
        DataFolderLock second(dir);
        EXPECT_FALSE(second.held());
        EXPECT_NE(second.error().find("another copy of the game (process " + std::to_string(getpid()) + ")"),
                  std::string::npos)
            << second.error();
        EXPECT_NE(second.error().find(dir.string()), std::string::npos);
    }
    DataFolderLock elsewhere(dir / "other");
    EXPECT_FALSE(elsewhere.held()) << "a folder that does not exist cannot be locked";
    EXPECT_NE(elsewhere.error().find("cannot create the lock file"), std::string::npos);
    // Destroying the holder releases the folder; while it lived, the next lock would be refused
    // like the second one.
    first.reset();
    DataFolderLock after(dir);
    EXPECT_TRUE(after.held()) << after.error();
}

// A folder that cannot be written is still locked, with or without a lock file left in it.
TEST_F(DataFolderLockTest, AReadOnlyFolderIsLockedWithoutWritingIt) {
    for (const bool lockFileThere : {true, false}) {
        SCOPED_TRACE(lockFileThere ? "a lock file from an earlier run" : "no lock file");
        ScratchMount folder(dir / (lockFileThere ? "with" : "without"), 1 << 20);
        if (!folder.mounted()) GTEST_SKIP() << folder.why() << "; a read-only folder needs a read-only mount for root";
        // Lives only for this statement: it leaves its file behind but no longer holds the lock.
        // It must come before the folder turns read-only.
        if (lockFileThere) DataFolderLock earlier(folder.path());
        ASSERT_TRUE(folder.makeReadOnly());
        DataFolderLock lock(folder.path());
        ASSERT_TRUE(lock.held()) << lock.error();
        EXPECT_TRUE(lock.readOnly());
        // Locking neither creates a missing file nor removes one that was there.
        EXPECT_EQ(fs::exists(DataFolderLock::lockFile(folder.path())), lockFileThere);
        DataFolderLock second(folder.path());
        EXPECT_FALSE(second.held()) << "still one copy per folder";
        EXPECT_NE(second.error().find("another copy of the game"), std::string::npos) << second.error();
    }
}

} // namespace
} // namespace bt::test
