// The stored sound setting: the sound switch on the main menu and the menu's own check.
#include <gtest/gtest.h>

#include "audio/SoundOnOffCanvas.h"
#include "screens/ScreenTestSupport.h"

using namespace screentest;

namespace {
// Gives the name of the picture the switch shows now, or an empty string when it has none, so a
// missing picture fails the comparison instead of dereferencing null.
std::string switchPicture(br::Engine& e) {
    auto* b = e.findIncludingInactive("SoundButton")->getComponent<br::UIButton>();
    return b->texture ? b->texture->name : "";
}
}  // namespace

TEST(SoundSwitchTest, FirstStartStoresOnAndPlays) {
    auto e = gameEngine();
    open(*e, "Menu");
    EXPECT_EQ(e->prefs().getString("Sound"), "On");
    EXPECT_EQ(e->prefs().getInt("OneTimeSoundCheck"), 1);
    EXPECT_EQ(e->listenerVolume(), 1.0f);
    EXPECT_EQ(switchPicture(*e), "MenuSoundOn");
}

TEST(SoundSwitchTest, StoredValueDecidesVolumeAndPictureAndAPressFlipsIt) {
    // The afterPress and volumeAfter fields hold the state after the first press only. The third
    // row pins the exact spelling: "on" is not "On", so it starts silent and a press stores "On".
    struct Case {
        const char* stored;
        float volume;
        const char* picture;
        const char* afterPress;
        float volumeAfter;
    } cases[] = {{"On", 1, "MenuSoundOn", "Off", 0},
                 {"Off", 0, "MenuSoundOff", "On", 1},
                 {"on", 0, "MenuSoundOff", "On", 1}};
    for (const Case& c : cases) {
        auto e = gameEngine();
        // Marks the first-run default as already applied. Without this, opening the menu would
        // overwrite the stored value with "On" and the "Off" row could not be tested.
        e->prefs().setInt("OneTimeSoundCheck", 1);
        e->prefs().setString("Sound", c.stored);
        open(*e, "Menu");
        EXPECT_EQ(e->listenerVolume(), c.volume) << c.stored;
        EXPECT_EQ(switchPicture(*e), c.picture) << c.stored;
        click(*e, "SoundButton");
        EXPECT_EQ(e->prefs().getString("Sound"), c.afterPress) << c.stored;
        EXPECT_EQ(e->listenerVolume(), c.volumeAfter) << c.stored;
        click(*e, "SoundButton");
        // The second press undoes the first: the "On" row went to "Off" and volume 0, so it must
        // now be back at 1.
        EXPECT_EQ(e->listenerVolume(), c.afterPress == std::string("On") ? 0.0f : 1.0f) << c.stored;
    }
}

TEST(SoundSwitchTest, TheSwitchReadsTheStoreNotThePausedVolume) {
    auto e = gameEngine();
    e->prefs().setInt("OneTimeSoundCheck", 1);
    e->prefs().setString("Sound", "On");
    open(*e, "Menu");
    e->setListenerVolume(0.0f);  // a pause page muted the game
    // A switch that judged by the volume would take the silence for "Off" and turn the sound on.
    // Going by the stored "On", the press stores "Off" and the volume stays 0.
    click(*e, "SoundButton");
    EXPECT_EQ(e->prefs().getString("Sound"), "Off");
    EXPECT_EQ(e->listenerVolume(), 0.0f);
}

TEST(SoundSwitchTest, FirstRunDefaultOverridesAnEarlierOff) {
    auto e = gameEngine();
    e->prefs().setString("Sound", "Off");  // but the first-run default was never applied
    open(*e, "Menu");
    EXPECT_EQ(e->prefs().getString("Sound"), "On");
    EXPECT_EQ(e->listenerVolume(), 1.0f);
}
