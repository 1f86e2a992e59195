/*
 * Pins down how the game's settings are stored: what an absent key reads as, how booleans are
 * encoded as integers, when a write reaches the disk, and the key names themselves. Values go in
 * through SimpleStorage and come back as another type or through a second store on the same file,
 * so the stored form is checked as well as the round trip.
 */
#include <gtest/gtest.h>

#include "engine/storage/DeviceId.h"
#include "engine/storage/SettingsStore.h"
#include "game/devices/AudioManager.h"
#include "game/devices/Vibrate.h"
#include "game/foundation/SimpleStorage.h"
#include "game/foundation/StorageKey.h"
#include "tests/game/foundation_GameFixture.h"

namespace {

using storage::SimpleStorage;

class Storage : public game::test::GameFixture {};

TEST_F(Storage, AFreshInstallationReadsZeroAndEverySwitchOn) {
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::Level), 0);
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::realLevel), 0);
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::gold), 0);
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::diamond), 0);
    EXPECT_FLOAT_EQ(SimpleStorage::loadFloat("never"), 0.0f);
    EXPECT_EQ(SimpleStorage::loadString("never"), "");
    EXPECT_TRUE(AudioManager::OnBgm());
    EXPECT_TRUE(AudioManager::OnEffect());
    EXPECT_TRUE(Vibrate::OnVibrate());
}

// False is stored as 2 because an absent integer reads as 0, and 0 has to count as true: a switch
// that was never saved is on.
TEST_F(Storage, BooleansAreOneForTrueTwoForFalseAndReadTrueBelowTwo) {
    SimpleStorage::save("flag", false);
    EXPECT_EQ(SimpleStorage::loadInt("flag"), 2);
    EXPECT_FALSE(SimpleStorage::loadBool("flag"));
    SimpleStorage::save("flag", true);
    EXPECT_EQ(SimpleStorage::loadInt("flag"), 1);
    EXPECT_TRUE(SimpleStorage::loadBool("flag"));

    // Integers written by other code read through the same rule.
    const std::pair<int, bool> stored[] = {{0, true}, {1, true}, {2, false}, {5, false}, {-1, true}};
    // The values 5 and -1 show that the rule is a comparison with 2, not a match on the two values
    // that save writes.
    for (const auto& [value, reads] : stored) {
        SimpleStorage::save("flag", value);
        EXPECT_EQ(SimpleStorage::loadBool("flag"), reads) << value;
    }
    EXPECT_TRUE(SimpleStorage::loadBool("absent"));
}

TEST_F(Storage, TextStaysTextAndEveryWriteIsOnDiskAtOnce) {
    SimpleStorage::save("name", "蓝潮");
    SimpleStorage::save("ratio", 0.25f);
    SimpleStorage::save(StorageKey::gold, 120);
    // Another store on the same file sees every write without any further call.
    bt::SettingsStore other(bt::settings().file());
    EXPECT_EQ(other.getString("name"), "蓝潮");
    EXPECT_FLOAT_EQ(other.getFloat("ratio"), 0.25f);
    EXPECT_EQ(other.getInt(StorageKey::gold), 120);

    SimpleStorage::DeleteAll();
    EXPECT_EQ(SimpleStorage::loadInt(StorageKey::gold), 0);
    // This store was opened before DeleteAll, so a deletion has to reach stores that are already
    // open.
    EXPECT_EQ(other.getString("name"), "");
}

TEST_F(Storage, KeysOfTheGame) {
    EXPECT_EQ(StorageKey::Level, "level");
    EXPECT_EQ(StorageKey::realLevel, "realLevel");
    EXPECT_EQ(StorageKey::gold, "gold");
    EXPECT_EQ(StorageKey::diamond, "diamond");
    EXPECT_EQ(StorageKey::ball(), "ball" + bt::deviceIdentifier());
    // The prefix "ball" has four characters, so substr(4) leaves just the device identifier.
    EXPECT_TRUE(bt::isDeviceIdentifier(StorageKey::ball().substr(4)));
}

} // namespace
