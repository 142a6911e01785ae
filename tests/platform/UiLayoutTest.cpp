// Where on-screen elements land, in screen pixels with the origin at the bottom left.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "support/TestAssets.h"

using brtest::TestAssets;

// Loads small JSON scenes into an engine of a chosen screen size and compares the rectangles its
// elements report with exact pixel values, then checks which presses reach a button. Scene tests
// register the scene with the assets first, create the engine from them, and load the scene before
// looking objects up by name. The Gui test needs no engine: it feeds an input state by hand, frame
// by frame. Scene rectangles count y upwards, while Gui rectangles count it downwards.
TEST(UiLayoutTest, ScreenTextureRectFromAnchorInsetAndScale) {
    TestAssets assets;
    assets.scene("S", nlohmann::json::parse(R"({"objects": [
      {"name": "Pedal", "position": [0.8, 0.1, 1], "scale": [0, 0, 1],
       "components": [{"type": "ScreenTexture", "pixelInset": [0, 0, 128, 160]}]},
      {"name": "Full", "position": [0.5, 0.5, 0], "scale": [1, 1, 1],
       "components": [{"type": "ScreenTexture", "pixelInset": [0, 0, 0, 0]}]}
    ]})"));
    auto e = assets.engine(1280, 800);
    ASSERT_TRUE(e->loadSceneNow("S"));
    auto* pedal = e->find("Pedal")->getComponent<br::ScreenTexture>();
    // The position is a fraction of the screen and the inset adds pixels: 0.8 * 1280 = 1024 and
    // 0.1 * 800 = 80. With scale 0 the size comes from the inset alone.
    EXPECT_EQ(pedal->screenRect(), (br::Rect{1024, 80, 128, 160}));
    EXPECT_TRUE(pedal->hitTest({1024, 80}));    // left and bottom edges inside
    EXPECT_FALSE(pedal->hitTest({1152, 100}));  // right edge outside
    EXPECT_EQ(pedal->color, glm::vec4(0.5f));   // the classic neutral tint
    auto* full = e->find("Full")->getComponent<br::ScreenTexture>();
    // Scale 1 spans the whole screen around the centre anchor, so x is 640 - 1280 / 2 = 0.
    EXPECT_EQ(full->screenRect(), (br::Rect{0, 0, 1280, 800}));
}

TEST(UiLayoutTest, UiElementsKeepTheirCornerOnOtherScreens) {
    TestAssets assets;
    assets.scene("S", nlohmann::json::parse(R"({"objects": [
      {"name": "Pause", "position": [1220, 740, 0],
       "components": [{"type": "UIButton", "size": [100, 100], "anchor": [1, 1]}]},
      {"name": "Middle", "position": [640, 400, 0], "scale": [0.5, 0.5, 1],
       "components": [{"type": "UIImage", "size": [200, 100]}]}
    ]})"));
    struct Case {
        int w, h;
        br::Rect pause, middle;
    };
    // Positions are element centres: Pause starts at 1220 - 100 / 2 = 1170. Doubling both screen
    // sides doubles everything, while at 1920x800 its centre stays 60 pixels from the right edge:
    // 1920 - 60 - 50 = 1810.
    const Case cases[] = {
        {1280, 800, {1170, 690, 100, 100}, {590, 375, 100, 50}},
        {2560, 1600, {2340, 1380, 200, 200}, {1180, 750, 200, 100}},
        {1920, 800, {1810, 690, 100, 100}, {910, 375, 100, 50}},  // wider: same size, kept in the corner
    };
    for (const Case& c : cases) {
        auto e = assets.engine(c.w, c.h);
        ASSERT_TRUE(e->loadSceneNow("S"));
        EXPECT_EQ(e->find("Pause")->getComponent<br::UIButton>()->screenRect(), c.pause) << c.w;
        EXPECT_EQ(e->find("Middle")->getComponent<br::UIImage>()->screenRect(), c.middle) << c.w;
    }
}

TEST(UiLayoutTest, GuiButtonClicksWhenReleasedOverItAfterPressingOverIt) {
    br::Input io;
    br::Gui gui;
    const br::Rect r{10, 10, 100, 50};  // GUI coordinates, origin top left
    auto pointer = [&](bool down, bool up, glm::vec2 screen) {
        io.mouseDown[0] = down;
        io.mouseUp[0] = up;
        // Held lasts from the press until the release, as the down and up flags each cover one
        // frame.
        io.mouseHeld[0] = down || (io.mouseHeld[0] && !up);
        io.mousePosition = screen;
    };
    pointer(true, false, {20, 780});  // GUI y = 800 - 780 = 20: inside
    gui.begin(io, 1280, 800);
    EXPECT_FALSE(gui.button(r, "Go"));
    EXPECT_TRUE(gui.commands().back().held);
    pointer(false, true, {30, 770});
    gui.begin(io, 1280, 800);
    EXPECT_TRUE(gui.button(r, "Go"));
    // Pressed outside, released inside: no click.
    pointer(true, false, {500, 500});
    // The button must also be called in the press frame, since the click depends on where the
    // press began; here GUI y is 800 - 500 = 300, below the rectangle.
    gui.begin(io, 1280, 800);
    gui.button(r, "Go");
    pointer(false, true, {30, 770});
    gui.begin(io, 1280, 800);
    EXPECT_FALSE(gui.button(r, "Go"));
}

TEST(UiLayoutTest, AnImageThatCatchesPressesKeepsThemFromTheButtonsDrawnUnderIt) {
    for (bool catches : {true, false}) {
        TestAssets assets;
        // Centred on the screen and larger than it, the shade covers both buttons; its place
        // between them in the object list puts it over one and under the other.
        nlohmann::json shade = {
            {"name", "Shade"},
            {"position", {640, 400, 0}},
            {"components", {{{"type", "UIImage"}, {"size", {4000, 4000}}, {"catchesPresses", catches}}}}};
        nlohmann::json button = {{"type", "UIButton"}, {"size", {200, 100}}};
        assets.scene("S", {{"objects",
                            {{{"name", "Under"}, {"position", {300, 400, 0}}, {"components", {button}}},
                             shade,
                             {{"name", "Over"}, {"position", {900, 400, 0}}, {"components", {button}}}}}});
        auto e = assets.engine(1280, 800);
        ASSERT_TRUE(e->loadSceneNow("S"));
        e->frame(1.0 / 60.0);
        auto pressedAt = [&](const char* name) {
            auto* b = e->find(name)->getComponent<br::UIButton>();
            e->inputQueue().pointerButton(0, true, b->screenRect().center());
            e->frame(1.0 / 60.0);
            // Read before the release is queued, so that the second frame can end the press and
            // leave the next call a clean start.
            const bool pressed = b->pressed;
            e->inputQueue().pointerButton(0, false, b->screenRect().center());
            e->frame(1.0 / 60.0);
            return pressed;
        };
        EXPECT_EQ(pressedAt("Under"), !catches);
        EXPECT_TRUE(pressedAt("Over"));  // a dialog's own buttons sit above its shade
    }
}
