#include "engine/storage/DataFolderLock.h"
#include "tests/engine/storage/StorageTestSupport.h"

namespace bt::test {
namespace {

using DataFolderLockTest = StorageTest;

TEST_F(DataFolderLockTest, OneHolderPerFolderUntilItLetsGo) {
    auto first = std::make_unique<DataFolderLock>(dir);
    ASSERT_TRUE(first->held()) << first->error();
    {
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
    first.reset();
    DataFolderLock after(dir);
    EXPECT_TRUE(after.held()) << after.error();
}

} // namespace
} // namespace bt::test
