/*
 * Checks which skins a player owns, which one is chosen and which one a level shows. Ownership is
 * one comma-separated string in the settings and the choice is a second stored string, so both
 * outlast a reopened store. The worn skin follows the choice until BeginLevel fixes it for that
 * level.
 */
#include <gtest/gtest.h>

#include "engine/storage/Settings.h"
#include "game/economy/SkinStore.h"
#include "game/foundation/SimpleStorage.h"
#include "game/foundation/StorageKey.h"
#include "tests/game/foundation_GameFixture.h"

namespace {

using game::test::GameFixture;
using storage::SimpleStorage;

class SkinStoreTest : public GameFixture {};

TEST_F(SkinStoreTest, AFreshPlayerWearsTheDefaultAndOwnsOnlyIt) {
    EXPECT_EQ(SkinStore::InUse(), SkinStore::Default);
    EXPECT_EQ(SkinStore::Worn(), SkinStore::Default);
    // The default counts as owned without standing in the list, so an empty list is a valid state.
    EXPECT_TRUE(SkinStore::Owned().empty());
    EXPECT_TRUE(SkinStore::IsOwned(SkinStore::Default));
    EXPECT_FALSE(SkinStore::IsOwned("Mint"));
}

TEST_F(SkinStoreTest, OwnershipAndChoiceAreStoredAndSurviveARestart) {
    SkinStore::Own("Mint");
    SkinStore::Own("Cap");
    SkinStore::Own("Mint"); // once only
    SkinStore::Own("");
    SkinStore::Own("a,b"); // would read back as two skins
    SkinStore::Use("Cap");
    // Five calls to Own leave two names, in the order they were first added.
    EXPECT_EQ(SimpleStorage::loadString(SkinStore::ownedKey), "Mint,Cap");
    EXPECT_EQ(SimpleStorage::loadString(StorageKey::ball()), "Cap");

    bt::closeSettings(); // as a new run opens the store again
    EXPECT_EQ(SkinStore::Owned(), (std::vector<std::string>{"Mint", "Cap"}));
    EXPECT_EQ(SkinStore::InUse(), "Cap");
}

TEST_F(SkinStoreTest, AHandEditedOwnedListStillReads) {
    // Empty pieces between, before and after the commas are dropped on reading.
    SimpleStorage::save(SkinStore::ownedKey, ",,Mint,,Cap,");
    EXPECT_EQ(SkinStore::Owned(), (std::vector<std::string>{"Mint", "Cap"}));
    SkinStore::Own("Ice");
    EXPECT_EQ(SkinStore::Owned(), (std::vector<std::string>{"Mint", "Cap", "Ice"}));
}

TEST_F(SkinStoreTest, ALevelWearsTheChoiceMadeBeforeItWasBuilt) {
    SkinStore::Use("Mint");
    EXPECT_EQ(SkinStore::Worn(), "Mint"); // no level yet: the choice itself
    SkinStore::BeginLevel();
    SkinStore::Use("Cap");
    EXPECT_EQ(SkinStore::Worn(), "Mint");
    EXPECT_EQ(SkinStore::InUse(), "Cap");
    // Only this second call lets the stored "Cap" replace the "Mint" held since the first.
    SkinStore::BeginLevel();
    EXPECT_EQ(SkinStore::Worn(), "Cap");
}

} // namespace
