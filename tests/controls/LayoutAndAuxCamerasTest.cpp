// Fitting screen textures and texts to the screen, and the three auxiliary cameras.
#include <gtest/gtest.h>

#include "controls/CamScript.h"
#include "controls/GUIFixer.h"
#include "controls/GUIFixerNew.h"
#include "controls/MoveCamera.h"
#include "level/LevelTestSupport.h"

namespace {

using leveltest::LevelTest;
using nlohmann::json;

// Builds a one-canvas scene for either layout component: UI carries the fixer, and its children
// are the objects that the fixer's fields point to by path. The Backdrop's z of 3 differs from the
// other children's, so a test can see whether layout keeps the depth while it moves x and y.
json fixerScene(const char* type) {
    json fixer = {{"type", type},
                  {"MyGUITextures", {"/UI/Square"}},
                  {"Texts", {"/UI/Label"}},
                  {"FullScreenTex", {"/UI/Backdrop"}}};
    // This type gets an empty texture list and a group object instead, so Inner, a child of Group,
    // is the picture to be laid out. Square stays in the scene but no field refers to it.
    if (std::string(type) == "GUIFixerNew") {
        fixer["MyGUITextures"] = json::array();
        fixer["GUIObj"] = "/UI/Group";
    }
    return {{"objects",
             {{{"name", "UI"},
               {"components", {fixer}},
               {"children",
                {{{"name", "Square"},
                  {"position", {0.3, 0.4, 0}},
                  {"components", {{{"type", "ScreenTexture"}, {"texture", "Sq"}}}}},
                 {{"name", "Label"}, {"components", {{{"type", "UIText"}}}}},
                 {{"name", "Backdrop"},
                  {"position", {0.5, 0.5, 3}},
                  {"components", {{{"type", "ScreenTexture"}, {"texture", "Sq"}}}}},
                 {{"name", "Group"},
                  {"children",
                   {{{"name", "Inner"},
                     {"components", {{{"type", "ScreenTexture"}, {"texture", "Sq"}}}}}}}}}}}}}};
}

TEST_F(LevelTest, LayoutFitsTexturesAndTextsToTheScreen) {
    // Gives Sq a native size of 100 by 100 pixels, which is where the 100 * s in the size checks
    // comes from.
    assets.write("resources/textures_test.json", R"({"Sq": {"size": [100, 100]}})");
    // The square sits at 0.3, 0.4 of the design page, near its lower left corner: it stays there
    // at the page's one scale, so it keeps its shape on every screen.
    // (The inset places it; the anchor stays at its screen fraction.)
    const auto expectPlaced = [this](const br::ScreenTexture& t, glm::vec2 pagePoint, float s,
                                     const std::string& where) {
        // Position is a fraction of the screen, so the anchor moves with the screen's shape and
        // the inset has to make up the difference: anchor plus inset must equal pagePoint * s. At
        // 1024x768 the Square's anchor is (307.2, 307.2) and its place is (384, 320) * 0.8 =
        // (307.2, 256), so the inset is (0, -51.2).
        const glm::vec2 anchor{t.transform().position().x * float(engine->screenWidth()),
                               t.transform().position().y * float(engine->screenHeight())};
        const br::Rect& r = t.pixelInset;
        EXPECT_NEAR(r.x, pagePoint.x * s - anchor.x, 0.01f) << where;
        EXPECT_NEAR(r.y, pagePoint.y * s - anchor.y, 0.01f) << where;
        EXPECT_NEAR(r.width, 100 * s, 0.01f) << where;
        EXPECT_NEAR(r.height, 100 * s, 0.01f) << where;
    };
    // The scale is the smaller of w / 1280 and h / 800: 1024x768 gives min(0.8, 0.96) = 0.8, hence
    // 80 pixels, while 800x480 gives min(0.625, 0.6) = 0.6, where the height decides. The font is
    // w / 35 rounded down, so 1024 gives 29 and both 800-wide screens give 22.
    const struct {
        int w, h;
        float iw, ih;
        int font;
    } cases[] = {{1280, 800, 100, 100, 36},
                 {2560, 1600, 200, 200, 73},
                 {1024, 768, 80, 80, 29},  // the page's one scale: a square stays square
                 {800, 480, 60, 60, 22},
                 {800, 1280, 62.5f, 62.5f, 22}};
    for (const char* type : {"GUIFixer", "GUIFixerNew"}) {
        for (auto c : cases) {
            startWith(fixerScene(type), c.w, c.h);
            run(1);
            const bool fixer = std::string(type) == "GUIFixer";
            // Square's page point is its fraction of the 1280x800 page: 0.3 * 1280 = 384 and 0.4 *
            // 800 = 320. Inner has no position of its own, so it belongs at the page's origin at
            // every scale.
            expectPlaced(*find(fixer ? "Square" : "Inner")->getComponent<br::ScreenTexture>(),
                         fixer ? glm::vec2(384, 320) : glm::vec2(0, 0), c.iw / 100,
                         std::string(type) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
            EXPECT_EQ(find("Label")->getComponent<br::UIText>()->fontSize, c.font) << type << " " << c.w;
            // W div 35 is drawn as it is, not scaled with the page again.
            EXPECT_EQ(find("Label")->getComponent<br::UIText>()->screenFontSize(), float(c.font))
                << type << " " << c.w;
            // A full-screen picture keeps its shape: it covers a wider screen (cut evenly at the
            // top and bottom) and spans a narrower one from its bottom edge.
            auto* full = find("Backdrop")->getComponent<br::ScreenTexture>();
            // The texture is square, so spanning the width makes both sides c.w. At 1280x800 the
            // picture is 480 too tall and starts at y = -240; at 800x1280 it starts at 0.
            const float side = float(c.w);
            EXPECT_EQ(full->pixelInset,
                      (br::Rect{0, c.w >= c.h ? (float(c.h) - side) / 2 : 0.0f, side, side}))
                << type << " " << c.w;
            // The anchor goes from (0.5, 0.5) to the corner, so the inset alone places the picture
            // in pixels; z must survive.
            EXPECT_EQ(find("Backdrop")->transform().position(), glm::vec3(0, 0, 3));
        }
        // A screen turned later is laid out again.
        engine->setScreenSize(800, 1280);
        run(1);
        const bool fixer = std::string(type) == "GUIFixer";
        expectPlaced(*find(fixer ? "Square" : "Inner")->getComponent<br::ScreenTexture>(),
                     fixer ? glm::vec2(384, 320) : glm::vec2(0, 0), 0.625f, std::string(type) + " turned");
        EXPECT_EQ(find("Backdrop")->getComponent<br::ScreenTexture>()->pixelInset, (br::Rect{0, 0, 800, 800}))
            << type;
    }
}

TEST_F(LevelTest, CameraSwitchCyclesFourPosesAndEasesTowardsThem) {
    assets.write("resources/textures_test.json", R"({"Btn": {"size": [100, 100]}})");
    startWith(json::parse(R"({"objects": [
        {"name": "Button", "position": [0.5, 0.5, 0], "scale": [0, 0, 1],
         "components": [{"type": "ScreenTexture", "texture": "Btn", "pixelInset": [0, 0, 100, 100]}]},
        {"name": "Rig"},
        {"name": "P1", "position": [10, 0, 0]}, {"name": "P2", "position": [0, 10, 0]},
        {"name": "P3", "position": [0, 0, 10]}, {"name": "P4", "position": [5, 5, 5], "rotation": [0, 90, 0]},
        {"name": "Switch", "components": [{"type": "CamScript", "Btn_Cam": "/Button", "Target": "/Rig",
          "CamAtPos1": "/P1", "CamAtPos2": "/P2", "CamAtPos3": "/P3", "CamAtPos4": "/P4"}]}]})"));
    run(1);
    auto* cs = find("Switch")->getComponent<CamScript>();
    // A press takes two frames, one with the button down and one with it up, so that every call
    // begins from a released button.
    auto press = [&](glm::vec2 at) {
        engine->inputQueue().pointerButton(0, true, at);
        run(1);
        engine->inputQueue().pointerButton(0, false, at);
        run(1);
    };
    EXPECT_EQ(cs->CamCount, 1);
    press({20, 20});  // outside
    EXPECT_EQ(cs->CamCount, 1);
    // The button's anchor is the middle of the 1280x800 screen, so its 100-pixel inset covers x
    // 640 to 740 and y 400 to 500, and (690, 450) is its centre. The fourth press wraps the count
    // back to 1, which makes P1 at (10, 0, 0) the goal for the easing checks below.
    for (int expected : {2, 3, 4, 1}) {
        press({690, 450});
        EXPECT_EQ(cs->CamCount, expected);
    }
    const glm::vec3 before = find("Rig")->transform().localPosition();
    run(1);
    const glm::vec3 after = find("Rig")->transform().localPosition();
    // Each frame covers 2 * dt of the remaining way, so a frame of 1/60 s leaves 58/60 of the
    // distance. Comparing distances before and after works wherever the presses above have left
    // the rig.
    EXPECT_NEAR(glm::length(glm::vec3(10, 0, 0) - after),
                glm::length(glm::vec3(10, 0, 0) - before) * (1 - 2.0f / 60), 1e-3);
    engine->frame(0.5);  // 2 x 0.5 = 1: there in one frame
    EXPECT_NEAR(glm::length(find("Rig")->transform().localPosition() - glm::vec3(10, 0, 0)), 0.0f, 1e-4);
}

TEST_F(LevelTest, TrailingCameraSettlesBehindAndAboveItsTarget) {
    startWith(json::parse(R"({"objects": [{"name": "CamLookAt", "position": [3, 1, 7]},
        {"name": "Cam", "position": [40, 20, 40], "components": [{"type": "SmooothCamera", "distance": 10, "height": 5}]}]})"));
    // Ten seconds of frames, enough for the smoothing to die out before the resting place is
    // measured.
    for (int i = 0; i < 600; ++i) engine->frame(1.0 / 60.0);
    const glm::vec3 p = find("Cam")->transform().position();
    // The target is unrotated and faces +z, so behind it means a smaller z: 7 - 10 = -3. The
    // height adds to the target's own y, 1 + 5 = 6, and x stays at 3.
    EXPECT_NEAR(p.x, 3.0f, 0.02f);
    EXPECT_NEAR(p.y, 6.0f, 0.02f);
    EXPECT_NEAR(p.z, -3.0f, 0.02f);
    const glm::vec3 look = glm::normalize(glm::vec3(3, 1, 7) - p);
    // A dot product above 0.999 lets the view direction miss the target by at most about 2.6
    // degrees.
    EXPECT_GT(glm::dot(find("Cam")->transform().forward(), look), 0.999f);
}

TEST_F(LevelTest, FreeLookTurnsOnlyWhenThePointerHasMovedAndKeepsTurningWhileHeld) {
    startWith(json::parse(R"({"objects": [{"name": "Cam", "components": [{"type": "MoveCamera"}]}]})"));
    br::Transform& t = find("Cam")->transform();
    engine->inputQueue().pointerButton(0, true, {640, 400});
    // Holding the button without moving must not turn the camera, so the press point itself counts
    // as zero offset.
    run(5);
    EXPECT_NEAR(glm::angle(t.rotation()), 0.0f, 1e-5);
    engine->inputQueue().pointerMove({640 + 128, 400});  // 0.1 of the width: 0.4 degrees a frame
    run(1);
    const float y1 = t.eulerAngles().y;
    // The pointer does not move again before this frame. An equal second step shows that the turn
    // follows the offset from the press point, not the movement since the last frame, which would
    // be zero here.
    run(1);
    const float y2 = t.eulerAngles().y;
    EXPECT_NEAR(y1, 0.4f, 1e-3);
    EXPECT_NEAR(y2 - y1, 0.4f, 1e-3);
}

}  // namespace
