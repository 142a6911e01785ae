// The progress both the main menu and the level grid write on their first frame, and the clock text.
#include <gtest/gtest.h>

#include "platform/store/PrefsStore.h"
#include "state/Progress.h"

// Checks that progress defaults go only into missing keys, and how the clock text is padded. Three
// values are stored before the write calls, so finding them unchanged shows they were not
// overwritten.
TEST(ProgressTest, MissingDefaultsAreWrittenAndStoredOnesKept) {
    br::PrefsStore prefs(":memory:");
    prefs.setInt("Score", 750);
    prefs.setInt("th2_83", 4);
    prefs.setString("truck3_83", "true");
    progress::writeMissingDefaults(prefs);
    progress::writeMissingLevelsUnlocked(prefs);
    EXPECT_EQ(prefs.getInt("Score"), 750);
    EXPECT_EQ(prefs.getInt("th1_83"), 1);
    EXPECT_EQ(prefs.getInt("th2_83"), 4);
    EXPECT_EQ(prefs.getInt("th3_83"), 1);
    EXPECT_EQ(prefs.getInt("th4_83"), 1);
    EXPECT_EQ(prefs.getString("truck2_83"), "false");
    EXPECT_EQ(prefs.getString("truck3_83"), "true");
    EXPECT_EQ(prefs.getString("truck4_83"), "false");
    EXPECT_EQ(prefs.getString("truck5_83"), "false");
    // No key is written for truck 1; the defaults start at truck 2.
    EXPECT_FALSE(prefs.hasKey("truck1_83"));
    EXPECT_EQ(prefs.getInt("TotalLevelsUnlocked"), 1);
    prefs.setInt("TotalLevelsUnlocked", 9);
    // The stored value is now 9, not the default 1, and a repeated call must leave it.
    progress::writeMissingLevelsUnlocked(prefs);
    EXPECT_EQ(prefs.getInt("TotalLevelsUnlocked"), 9);
}

// Two digits are a minimum, not a limit: 125 minutes stay 125, with no carry into hours.
TEST(ProgressTest, ClockTextPadsEachPartToTwoDigits) {
    const struct {
        int m, s;
        const char* text;
    } cases[] = {{0, 0, "00:00"}, {3, 7, "03:07"}, {12, 59, "12:59"}, {125, 5, "125:05"}};
    for (const auto& c : cases) EXPECT_EQ(progress::clockText(c.m, c.s), c.text);
}
