/*
 * Saves options to a key-value store and loads them back, both from disk and in memory, to pin
 * down the defaults, the range of the text scale and the separation of the option keys from those
 * in StoredKeys.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "progress/AccessibilityOptions.h"
#include "progress/StoredKeys.h"

namespace {

using eng::KeyValueStore;

TEST(AccessibilityOptionsTest, ChoicesSurviveReopeningTheStore) {
    eng::test::TempFolder folder;
    eng::Log log;
    {
        // The inner scope ends this store's life before the folder is opened again, so the second
        // load can only see what reached the folder.
        KeyValueStore store(folder.path(), log);
        const AccessibilityOptions fresh = AccessibilityOptions::load(store);
        EXPECT_FALSE(fresh.reduceMotion);
        EXPECT_EQ(fresh.textScalePercent, 100);
        EXPECT_FALSE(fresh.highContrast);
        EXPECT_FALSE(fresh.colourBlindPalette);

        AccessibilityOptions chosen;
        chosen.reduceMotion = true;
        chosen.textScalePercent = 175;
        chosen.colourBlindPalette = true;
        ASSERT_TRUE(chosen.save(store));
    }
    KeyValueStore reopened(folder.path(), log);
    const AccessibilityOptions back = AccessibilityOptions::load(reopened);
    EXPECT_TRUE(back.reduceMotion);
    EXPECT_EQ(back.textScalePercent, 175);
    EXPECT_FLOAT_EQ(back.textScale(), 1.75f);
    EXPECT_FALSE(back.highContrast);
    EXPECT_TRUE(back.colourBlindPalette);
}

TEST(AccessibilityOptionsTest, TextScaleOutsideItsRangeIsClampedOnReadAndWrite) {
    eng::Log log;
    KeyValueStore store = KeyValueStore::inMemory(log);
    const struct {
        int stored;
        int read;
    } cases[] = {{-5, 100}, {0, 100}, {99, 100}, {150, 150}, {201, 200}, {1 << 30, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Writing the raw value with setInt bypasses the clamp in save, so load has to do its own:
        // 99 is raised to 100 and 201 lowered to 200.
        store.setInt(AccessibilityOptions::TextScaleKey, c.stored);
        EXPECT_EQ(AccessibilityOptions::load(store).textScalePercent, c.read);
    }
    AccessibilityOptions huge;
    huge.textScalePercent = 5000;
    ASSERT_TRUE(huge.save(store));
    // Reads the raw number rather than calling load, whose own clamp would hide a 5000 left in the
    // store.
    EXPECT_EQ(store.getInt(AccessibilityOptions::TextScaleKey), 200);
}

TEST(AccessibilityOptionsTest, KeysAreOurOwnNotTheModesStoredKeys) {
    for (std::string_view key : {AccessibilityOptions::ReduceMotionKey, AccessibilityOptions::TextScaleKey,
                                 AccessibilityOptions::HighContrastKey, AccessibilityOptions::ColourBlindKey}) {
        SCOPED_TRACE(std::string(key));
        EXPECT_EQ(StoredKeys::find(key), nullptr);
    }
}

} // namespace
