// The control settings page: opened from the menu or over the level's pause page, its rows set the
// progress keys by touch, keys and a game controller, Back returns where it came from (the level
// stays paused), and a level being played takes the new settings at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/steerworking.h"
#include "platform/ui/Ui.h"
#include "screens/ControlsPage.h"
#include "screens/ScreenTestSupport.h"
#include "screens/pausemenu.h"

using namespace screentest;

namespace {

// Each call takes two frames, one with the key down and one with it up, so calling it twice with
// the same key makes two separate presses.
void press(br::Engine& e, br::Key k) {
    e.inputQueue().key(k, true);
    e.frame(1.0 / 60.0);
    e.inputQueue().key(k, false);
    e.frame(1.0 / 60.0);
}

// The flags hold for one frame and a default Gamepad replaces them for the next, so a press does
// not carry over into the following call.
void pad(br::Engine& e, bool next, bool prev, bool confirm) {
    br::Gamepad g;
    g.connected = true;
    g.nextPressed = next;
    g.prevPressed = prev;
    g.confirmPressed = confirm;
    e.inputQueue().setGamepad(g);
    e.frame(1.0 / 60.0);
    e.inputQueue().setGamepad(br::Gamepad{});
    e.frame(1.0 / 60.0);
}

std::string text(br::Engine& e, const std::string& name) {
    br::GameObject* o = e.findIncludingInactive(name);
    auto* t = o ? o->getComponent<br::UIText>() : nullptr;
    return t ? t->text : "<none>";
}

// Each call builds a new engine that the caller owns. Components found in it, such as the page,
// must not be used after the engine is gone.
std::unique_ptr<br::Engine> menuWithPage() {
    auto e = gameEngine();
    open(*e, "Menu");
    run(*e, 1.0);
    click(*e, "ControlsButton");
    e->frame(1.0 / 60.0);
    return e;
}

// The stored value of a key as the page writes it.
std::string stored(br::Engine& e, const std::string& key) {
    auto& p = e.prefs();
    // Asked first, so a key that was never written cannot be mistaken for a stored 0.
    if (!p.hasKey(key)) return "<missing>";
    // The page stores some settings as numbers and others as words. A number reads as an empty
    // string here and is then fetched with getInt, so a SteerLock of 270 comes back as "270".
    return p.getString(key).empty() ? std::to_string(p.getInt(key)) : p.getString(key);
}

}  // namespace

TEST(ControlsPage, ItsArrowsStepEachSettingAndStoreIt) {
    const struct {
        // Needs at least one entry, because the failure message below calls front().
        std::vector<const char*> buttons;  // clicked in order
        const char* key;
        const char* value;  // stored
        // Differs from the stored value where the page puts it in words or adds a unit: a
        // WheelReturn of 75 is shown as "Slow", and 270 gets a degree sign, written as its two
        // UTF-8 bytes.
        const char* shown;  // "ControlsValueN" text
        // The digit is the row's number and matches the one in the names of that row's arrows.
        const char* shownAt;
    } cases[] = {
        {{"ControlsNext0"}, "Steering", "Buttons", "Buttons", "ControlsValue0"},
        // Without a tilt sensor tilting is not offered: Buttons is followed by Wheel.
        {{"ControlsNext0", "ControlsNext0"}, "Steering", "Wheel", "Wheel", "ControlsValue0"},
        {{"ControlsPrev0"}, "Steering", "Buttons", "Buttons", "ControlsValue0"},
        {{"ControlsPrev1"}, "SteerLock", "270", "270\xC2\xB0", "ControlsValue1"},
        {{"ControlsPrev1", "ControlsPrev1", "ControlsPrev1"},
         "SteerLock",
         "180",
         "180\xC2\xB0",
         "ControlsValue1"},
        {{"ControlsNext1", "ControlsNext1", "ControlsNext1"},
         "SteerLock",
         "540",
         "540\xC2\xB0",
         "ControlsValue1"},
        {{"ControlsPrev2"}, "WheelReturn", "75", "Slow", "ControlsValue2"},
        {{"ControlsNext2", "ControlsNext2"}, "WheelReturn", "200", "Faster", "ControlsValue2"},
        {{"ControlsNext3"}, "Pedals", "Left", "Left", "ControlsValue3"},
        {{"ControlsNext3", "ControlsPrev3"}, "Pedals", "Right", "Right", "ControlsValue3"},
        {{"ControlsNext4"}, "Ghost", "Off", "Off", "ControlsValue4"},
        {{"ControlsNext5"}, "Shake", "Off", "Off", "ControlsValue5"},
        {{"ControlsNext5", "ControlsPrev5"}, "Shake", "On", "On", "ControlsValue5"},
        {{"ControlsNext6"}, "Stops", "Park", "Park", "ControlsValue6"},
        {{"ControlsPrev6", "ControlsNext6"}, "Stops", "Arrive", "Arrive", "ControlsValue6"},
        {{"ControlsNext7"}, "Quality", "Sharp", "Sharp", "ControlsValue7"},
        {{"ControlsPrev7"}, "Quality", "Fast", "Fast", "ControlsValue7"},
        {{"ControlsNext7", "ControlsNext7", "ControlsNext7", "ControlsNext7"},
         "Quality",
         "Auto",
         "Auto",
         "ControlsValue7"},
        {{"ControlsNext8"}, "Haptics", "Off", "Off", "ControlsValue8"},
        {{"ControlsNext8", "ControlsPrev8"}, "Haptics", "On", "On", "ControlsValue8"},
    };
    for (const auto& c : cases) {
        // Every case starts from a new engine, so its clicks count from the defaults. Three clicks
        // either way on SteerLock end at 180 or 540, while four on Quality come round to Auto
        // again.
        auto e = menuWithPage();
        for (const char* b : c.buttons) click(*e, b);
        EXPECT_EQ(stored(*e, c.key), c.value) << c.buttons.front() << " x" << c.buttons.size();
        EXPECT_EQ(text(*e, c.shownAt), c.shown);
    }
}

// The labels must show the defaults while the store stays empty. The check at the end uses hasKey,
// since the labels would read the same if the defaults had been written.
TEST(ControlsPage, OpeningAndLeavingItWritesNothing) {
    auto e = menuWithPage();
    EXPECT_EQ(text(*e, "ControlsValue0"), "Wheel");
    EXPECT_EQ(text(*e, "ControlsValue1"), "360\xC2\xB0");
    EXPECT_EQ(text(*e, "ControlsValue2"), "Normal");
    EXPECT_EQ(text(*e, "ControlsValue3"), "Right");
    EXPECT_EQ(text(*e, "ControlsValue4"), "On");
    EXPECT_EQ(text(*e, "ControlsValue5"), "On");
    EXPECT_EQ(text(*e, "ControlsValue6"), "Arrive");
    EXPECT_EQ(text(*e, "ControlsValue7"), "Auto");
    EXPECT_EQ(text(*e, "ControlsValue8"), "On");
    click(*e, "ControlsBack");
    e->frame(1.0 / 60.0);
    EXPECT_FALSE(activeNamed(*e, "ControlsPageBody"));
    for (const char* key :
         {"SteerLock", "WheelReturn", "Steering", "Pedals", "Ghost", "Shake", "Stops", "Quality", "Haptics"})
        EXPECT_FALSE(e->prefs().hasKey(key)) << key;
}

TEST(ControlsPage, TiltIsOfferedWhereTheDeviceReportsItsTilt) {
    auto e = gameEngine();
    // Reported before the page opens. The angle is 0, so it is the sensor's presence and not a
    // tilted device that adds the choice.
    e->inputQueue().setTilt(true, 0.0f);
    open(*e, "Menu");
    click(*e, "ControlsButton");
    e->frame(1.0 / 60.0);
    // With a sensor the cycle is Wheel, Buttons, Tilt and back to Wheel. Without one, the second
    // click would already be at Wheel.
    click(*e, "ControlsNext0");
    click(*e, "ControlsNext0");
    EXPECT_EQ(stored(*e, "Steering"), "Tilt");
    click(*e, "ControlsNext0");
    EXPECT_EQ(stored(*e, "Steering"), "Wheel");
    // Stepping back from Wheel wraps round to the last choice, which is Tilt here and Buttons on a
    // device without a sensor.
    click(*e, "ControlsPrev0");
    EXPECT_EQ(stored(*e, "Steering"), "Tilt");
}

TEST(ControlsPage, KeysAndAGameControllerMoveTheFocusAndChangeTheFocusedRow) {
    auto e = menuWithPage();
    auto* page = e->findComponent<ControlsPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->focus(), 0);
    press(*e, br::Key::Down);
    press(*e, br::Key::Down);
    EXPECT_EQ(page->focus(), ControlsPage::Return);
    press(*e, br::Key::Right);
    EXPECT_EQ(stored(*e, "WheelReturn"), "150");
    // Two presses are needed: the first goes from 150 back to Normal, the second on to 75.
    press(*e, br::Key::Left);
    press(*e, br::Key::Left);
    EXPECT_EQ(stored(*e, "WheelReturn"), "75");
    // Moves from the Return row to the steering lock above it, where Enter does the same as a step
    // to the right: 360 becomes 450.
    press(*e, br::Key::Up);
    press(*e, br::Key::Enter);  // Enter steps the focused row on
    EXPECT_EQ(stored(*e, "SteerLock"), "450");
    // The focus is on row 1, so the first press reaches row 0 and the second must leave it there,
    // not wrap to Back.
    press(*e, br::Key::Up);
    press(*e, br::Key::Up);  // the focus stops at the top
    EXPECT_EQ(page->focus(), 0);
    // The d-pad moves, A steps.
    pad(*e, true, false, false);
    pad(*e, true, false, false);
    pad(*e, true, false, false);
    EXPECT_EQ(page->focus(), ControlsPage::Pedals);
    pad(*e, false, false, true);
    EXPECT_EQ(stored(*e, "Pedals"), "Left");
    // Down past the last row reaches Back; Enter there (or Escape anywhere) leaves.
    for (int i = ControlsPage::Pedals; i < ControlsPage::kRows + 1; ++i) press(*e, br::Key::Down);
    // Back has the index kRows, one past the last row. The loop presses Down once more than the
    // kRows - Pedals steps needed, so this also shows that the focus stops at Back.
    EXPECT_EQ(page->focus(), ControlsPage::kRows);
    press(*e, br::Key::Enter);
    EXPECT_FALSE(page->shown());
    click(*e, "ControlsButton");
    e->frame(1.0 / 60.0);
    // Without this, the Escape check below would also pass on a page that had never opened again.
    ASSERT_TRUE(page->shown());
    press(*e, br::Key::Escape);
    EXPECT_FALSE(page->shown());
}

TEST(ControlsPage, OverThePausePageBackReturnsToItStillPaused) {
    auto e = gameEngine();
    // Stored before the scene opens, so that the level starts as level 2.
    e->prefs().setInt("CurrentLevel", 2);
    open(*e, "MainLevel");
    run(*e, 1.0);
    auto* menu = e->findComponent<pausemenu>();
    ASSERT_NE(menu, nullptr);
    menu->OnButtonClick("Pause");
    run(*e, 0.5);
    click(*e, "ControlsButton");
    e->frame(1.0 / 60.0);
    EXPECT_TRUE(activeNamed(*e, "ControlsPageBody"));
    // The page takes the place of the pause panel on screen, but the time scale must stay 0 or the
    // level would run on behind it.
    EXPECT_FALSE(activeNamed(*e, "PausePanel"));
    EXPECT_EQ(e->timeScale(), 0.0f);
    click(*e, "ControlsBack");
    e->frame(1.0 / 60.0);
    EXPECT_FALSE(activeNamed(*e, "ControlsPageBody"));
    EXPECT_TRUE(activeNamed(*e, "PausePanel"));
    EXPECT_EQ(e->timeScale(), 0.0f);
    // The back key on the page goes back to the pause page; on the pause page it resumes.
    click(*e, "ControlsButton");
    e->frame(1.0 / 60.0);
    // One press may close one layer only. If the pause menu reacted to it as well, the level would
    // resume, and the time scale below would be 1.
    press(*e, br::Key::Escape);
    EXPECT_FALSE(activeNamed(*e, "ControlsPageBody"));
    EXPECT_TRUE(activeNamed(*e, "PausePanel"));
    EXPECT_EQ(e->timeScale(), 0.0f);
    press(*e, br::Key::Escape);
    EXPECT_FALSE(activeNamed(*e, "PausePanel"));
    EXPECT_EQ(e->timeScale(), 1.0f);
}

TEST(ControlsPage, ALevelTakesTheNewSettingsWhenThePageCloses) {
    auto e = gameEngine();
    e->prefs().setInt("CurrentLevel", 2);
    open(*e, "MainLevel");
    run(*e, 1.0);
    // Looks the pedal up and measures it on each call, so the same lambda serves before and after
    // the layout changes.
    const auto gasRect = [&] {
        return e->findIncludingInactive("GDrivee")->getComponent<br::ScreenTexture>()->screenRect();
    };
    const br::Rect before = gasRect();
    e->findComponent<pausemenu>()->OnButtonClick("Pause");
    run(*e, 0.5);
    click(*e, "ControlsButton");
    e->frame(1.0 / 60.0);
    click(*e, "ControlsNext0");  // buttons
    click(*e, "ControlsNext3");  // pedals on the left
    click(*e, "ControlsBack");
    e->frame(1.0 / 60.0);
    const br::Rect after = gasRect();
    // Mirroring keeps the gap to the edge: on a screen 1000 wide, a pedal at x 800 with width 150
    // moves to 1000 - 800 - 150 = 50.
    EXPECT_NEAR(after.x, static_cast<float>(e->screenWidth()) - before.x - before.width, 0.5f);
    // The wheel and the steering buttons are exchanged by activating one and deactivating the
    // other, hence the lookup that includes inactive objects.
    EXPECT_FALSE(e->findIncludingInactive("SteeringWheel")->activeSelf());
    EXPECT_TRUE(e->findIncludingInactive("SteerButtons")->activeSelf());
    // And back again: the layout returns exactly to the scene's own.
    click(*e, "ControlsButton");
    e->frame(1.0 / 60.0);
    // Pedals has two choices, so Next again returns to Right. Prev on Steering goes from Buttons
    // back to Wheel.
    click(*e, "ControlsNext3");
    click(*e, "ControlsPrev0");
    click(*e, "ControlsBack");
    e->frame(1.0 / 60.0);
    // Compared exactly, without the tolerance used above: going left and back must not leave even
    // a rounding error in the pedal's place.
    EXPECT_EQ(gasRect(), before);
    EXPECT_TRUE(e->findIncludingInactive("SteeringWheel")->activeSelf());
}

TEST(ControlsPage, PedalsOnTheLeftMirrorTheDrivingControlsAtEveryShape) {
    const struct { int w, h; } shapes[] = {{2340, 1080}, {1280, 800}, {1024, 768}, {800, 1280}, {640, 360}};
    const char* mirrored[] = {"GDrivee", "GReverse", "Gbrake", "SteeringWheel", "Handbrake", "Speedometer"};
    // The controls are drawn by two kinds of component, so ScreenTexture is tried first and
    // UIElement second. Each name in the list must exist in the scene with one of them, as the
    // results are used unchecked.
    const auto rectOf = [](br::Engine& e, const char* name) {
        br::GameObject* o = e.findIncludingInactive(name);
        if (auto* st = o->getComponent<br::ScreenTexture>()) return st->screenRect();
        return o->getComponent<br::UIElement>()->screenRect();
    };
    for (const auto& s : shapes) {
        // Both lists are filled in the order of the mirrored names, so index i means the same
        // control in each.
        std::vector<br::Rect> usual, left;
        br::Rect usualWheelArea, leftWheelArea;
        for (bool swapped : {false, true}) {
            auto e = gameEngine();
            // The size and the Pedals key are set before the level opens, so this covers the
            // layout made at the start of a level, not the change made when the page closes.
            e->setScreenSize(s.w, s.h);
            e->prefs().setInt("CurrentLevel", 2);
            if (swapped) e->prefs().setString("Pedals", "Left");
            open(*e, "MainLevel");
            run(*e, 1.0);
            for (const char* n : mirrored) (swapped ? left : usual).push_back(rectOf(*e, n));
            (swapped ? leftWheelArea : usualWheelArea) = e->findComponent<steerworking>(true)->wheelPosition;
        }
        const float W = static_cast<float>(s.w);
        for (size_t i = 0; i < usual.size(); ++i) {
            const std::string where =
                std::string(mirrored[i]) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h);
            // At 1280 wide, a control at x 1000 with width 200 belongs at 80. Only x changes;
            // height on screen and width stay as they were.
            EXPECT_NEAR(left[i].x, W - usual[i].x - usual[i].width, 0.5f) << where;
            EXPECT_NEAR(left[i].y, usual[i].y, 0.5f) << where;
            EXPECT_NEAR(left[i].width, usual[i].width, 0.5f) << where;
        }
        // The wheel's area is a field of steerworking, apart from the rectangle measured above, so
        // moving the picture alone would not pass.
        EXPECT_NEAR(leftWheelArea.x, W - usualWheelArea.x - usualWheelArea.width, 0.5f);
        EXPECT_EQ(leftWheelArea.y, usualWheelArea.y);
    }
}
