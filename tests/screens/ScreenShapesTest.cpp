// Every screen at every screen shape the game meets (wide phone, desktop, 4:3, portrait tablet,
// small landscape): no two things the player presses overlap, none is cut by the screen's edge,
// and the shade of a page that stops play covers the whole screen over everything else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "controls/TurnPhoneNotice.h"
#include "level/JControlledCar.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/VehiclePedal.h"
#include "replay/RunRecord.h"
#include "screens/LevelPanel.h"
#include "screens/PortraitLayout.h"
#include "screens/ScreenTestSupport.h"
#include "screens/pausemenu.h"

using namespace screentest;

namespace {

struct Shape {
    int w, h;
};
// The width to height ratios are about 2.17, 1.6, 1.33, 0.63 and 1.78. The tests below loop over
// this list, so a shape added here is tried on all their screens.
constexpr Shape kShapes[] = {{2340, 1080}, {1280, 800}, {1024, 768}, {800, 1280}, {640, 360}};

// The rectangle is in screen pixels with y counted from the bottom. The object is null for an
// immediate-mode button, and otherwise points into the engine's scene, so a list of these must not
// be kept across a scene change.
struct Pressable {
    std::string name;
    br::Rect rect;
    const br::GameObject* object;
};

// Walks up the parents, starting with the object itself, so an object counts as inside itself. A
// null object is inside nothing.
bool inside(const br::GameObject* o, const br::GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// Spans of 0 to 10 and 8 to 20 share 10 - 8 = 2 pixels, and a gap gives a negative number. Both
// sides must be tested before multiplying, because two gaps would otherwise make a positive area.
float overlapArea(const br::Rect& a, const br::Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0.0f;
}

// What a press can reach now: the buttons of the topmost layer on screen, and, on the driving
// screen's layer, the pedals and the steering wheel.
std::vector<Pressable> pressables(br::Engine& e) {
    const auto drawn = br::uiElementsInDrawOrder(e);
    // Starting at 0 means that a screen without UI elements counts as the driving screen's layer.
    // A page on a higher layer takes the presses, so what lies beneath it is left out of the list.
    int top = 0;
    for (const br::UIElement* el : drawn) top = std::max(top, el->drawLayer());
    std::vector<Pressable> out;
    // Something half a pixel thin or less, such as a button scaled down to nothing, cannot be
    // pressed and is not listed.
    const auto add = [&](const br::GameObject& o, const br::Rect& r) {
        if (r.width > 0.5f && r.height > 0.5f) out.push_back({o.name, r, &o});
    };
    for (br::UIElement* el : drawn) {
        if (el->drawLayer() != top) continue;
        // A button that is not interactable is passed over, so it may lie under another one
        // without failing the test.
        if (auto* b = dynamic_cast<br::UIButton*>(el); b && b->interactable)
            add(b->gameObject(), b->screenRect());
        // The wheel is recognised by its object name, so renaming it in the scene would silently
        // drop it from these checks.
        if (top == 0 && el->gameObject().name == "SteeringWheel") add(el->gameObject(), el->screenRect());
        // The steering buttons (held, not clicked).
        if (top == 0 && el->getComponent<br::VehiclePedal>()) add(el->gameObject(), el->screenRect());
    }
    // The immediate-mode buttons of the last frame (the camera button) lie over everything.
    const float H = static_cast<float>(e.screenHeight());
    // These rectangles count y from the top and are flipped to match the others: on a screen 1080
    // high, y 20 with height 100 becomes 1080 - 20 - 100 = 960. They are added whatever the top
    // layer is. The commands come from a frame already run, so callers run the engine first.
    for (const br::GuiCommand& c : e.gui().commands())
        if (c.kind == br::GuiCommand::Kind::Button)
            out.push_back({"GUI button",
                           {c.rect.x, H - c.rect.y - c.rect.height, c.rect.width, c.rect.height},
                           nullptr});
    // Screen textures are not among the UI elements walked above and need their own search. They
    // count only when enabled, active and holding a texture.
    if (top == 0)
        for (br::ScreenTexture* t : e.findAllComponents<br::ScreenTexture>())
            if (t->enabled && t->texture && t->gameObject().activeInHierarchy())
                add(t->gameObject(), t->screenRect());
    return out;
}

// Elements on another page of the level grid's sliding panel are meant to be off screen.
bool onAnotherPage(br::Engine& e, const Pressable& p, float W) {
    const br::GameObject* panel = levelpanel::find();
    (void)e;
    // Only a button wholly past the left or right edge is excused. On a screen 1280 wide, one at x
    // 1280 is on the next page, but one at x 1250 with width 100 is still reported as cut. Scenes
    // without the panel excuse nothing.
    return panel && inside(p.object, panel) && (p.rect.x >= W || p.rect.x + p.rect.width <= 0);
}

// Checks the screen as it stands, so the caller must let intros finish first. The checks do not
// stop at the first failure, so one run names every cut or overlapping control of the screen.
void expectLaidOut(br::Engine& e, const std::string& screen) {
    const float W = static_cast<float>(e.screenWidth()), H = static_cast<float>(e.screenHeight());
    const std::string where =
        screen + " at " + std::to_string(e.screenWidth()) + "x" + std::to_string(e.screenHeight());
    std::vector<Pressable> shown;
    for (const Pressable& p : pressables(e)) {
        if (onAnotherPage(e, p, W)) continue;
        const br::Rect& r = p.rect;
        // Half a pixel of slack on each side absorbs the rounding of scaled layouts.
        EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= W + 0.5f && r.y + r.height <= H + 0.5f)
            << where << ": " << p.name << " is cut by the screen's edge (" << r.x << ", " << r.y << ", "
            << r.width << " x " << r.height << ")";
        shown.push_back(p);
    }
    // Without this, a screen that failed to appear would pass, since both loops would have nothing
    // to check.
    EXPECT_FALSE(shown.empty()) << where << ": nothing to press";
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            // A control nested in another overlaps it by nature. This also passes over an object
            // listed twice, for instance as a button and as a pedal. Immediate-mode buttons have
            // no object, so they are compared with everything.
            if (inside(shown[i].object, shown[j].object) || inside(shown[j].object, shown[i].object))
                continue;
            // Up to one square pixel is allowed, so neighbours that share an edge do not fail over
            // rounding.
            EXPECT_LE(overlapArea(shown[i].rect, shown[j].rect), 1.0f)
                << where << ": " << shown[i].name << " overlaps " << shown[j].name;
        }
}

// The page's shade covers the screen, and everything drawn over it belongs to the page.
void expectShadeCovers(br::Engine& e, const std::string& page, const std::string& shade) {
    const std::string where =
        page + " at " + std::to_string(e.screenWidth()) + "x" + std::to_string(e.screenHeight());
    br::GameObject* root = e.find(page);
    // A failed assertion here leaves only this helper, and the calling test goes on with its next
    // check.
    ASSERT_NE(root, nullptr) << where << ": the page is not shown";
    const auto drawn = br::uiElementsInDrawOrder(e);
    // Takes the first element of that name in draw order, so everything after it counts as drawn
    // over the shade.
    const auto at = std::find_if(drawn.begin(), drawn.end(),
                                 [&](const br::UIElement* el) { return el->gameObject().name == shade; });
    ASSERT_NE(at, drawn.end()) << where << ": no shade " << shade;
    const br::Rect r = (*at)->screenRect();
    // The shade may reach past the screen, so each edge is only required to lie at or beyond the
    // screen's own.
    EXPECT_LE(r.x, 0.0f) << where;
    EXPECT_LE(r.y, 0.0f) << where;
    EXPECT_GE(r.x + r.width, static_cast<float>(e.screenWidth())) << where;
    EXPECT_GE(r.y + r.height, static_cast<float>(e.screenHeight())) << where;
    // Draw order decides what is bright: an element after the shade is not dimmed by it. A HUD
    // button drawn here would look usable while play is stopped, so only the page's own objects
    // may follow.
    for (auto it = at + 1; it != drawn.end(); ++it)
        EXPECT_TRUE(inside(&(*it)->gameObject(), root))
            << where << ": " << (*it)->gameObject().name << " stays bright over the shade";
}

// The size and the unlocked count are set before the caller opens a scene, so its first layout
// already uses them.
std::unique_ptr<br::Engine> sized(Shape s) {
    auto e = gameEngine();
    e->setScreenSize(s.w, s.h);
    e->prefs().setInt("TotalLevelsUnlocked", 3);
    return e;
}

// Lets the tests that need the real level skip, rather than fail, where that scene is not among
// the assets.
bool haveLevel() {
    return std::filesystem::exists(std::string(BUSRIDE_ASSETS_DIR) + "/scenes/MainLevel.json");
}

}  // namespace

TEST(ScreenShapesTest, MenusLeaveEveryButtonWholeAndApart) {
    struct Screen {
        const char* name;
        const char* scene;
        // Null when the scene itself is the screen. The themes share a scene with the level grid
        // and need one more click.
        std::function<void(br::Engine&)> reach;  // from the scene's first frame to the screen
    };
    const Screen screens[] = {
        {"menu", "Menu", nullptr},
        {"level grid", "LevelSelection", nullptr},
        {"themes", "LevelSelection", [](br::Engine& e) { click(e, "ThemesButton"); }},
        {"bus selection", "BusSelection", nullptr},
        {"level complete", "levelcomplete", nullptr},
    };
    for (const Shape& s : kShapes)
        for (const Screen& sc : screens) {
            // A new engine for each pair, so a page opened for one screen cannot still be open for
            // the next.
            auto e = sized(s);
            open(*e, sc.scene);
            if (sc.reach) sc.reach(*e);
            run(*e, 3.0);  // the intros have played
            expectLaidOut(*e, sc.name);
        }
}

TEST(ScreenShapesTest, PortraitMenusUseTheScreensHeight) {
    // Upright, the page fits the width and is a band across the middle: the menus' buttons move
    // out to the top and bottom of the screen instead of leaving a third of it empty, and grow.
    const struct {
        const char* scene;
        std::vector<const char*> low;  // in the bottom quarter of the screen
    } menus[] = {
        {"Menu", {"DestructionButton"}},
        {"LevelSelection", {"ThemesButton"}},
        {"BusSelection", {"TruckPlayBtn"}},
    };
    for (const auto& m : menus) {
        SCOPED_TRACE(m.scene);
        // Measured on one engine at a time: a screen rectangle is the current engine's.
        std::vector<br::Rect> upright;
        {
            auto e = sized({800, 1280});
            open(*e, m.scene);
            run(*e, 3.0);
            for (const char* name : m.low)
                upright.push_back(e->find(name)->getComponent<br::UIButton>()->screenRect());
            // The 3D backdrop keeps its width of view rather than showing a close-up.
            const br::Camera* cam = br::Camera::main();
            ASSERT_NE(cam, nullptr);
            EXPECT_GT(cam->fieldOfView, 70.0f);
        }
        auto wide = sized({1280, 800});
        open(*wide, m.scene);
        run(*wide, 3.0);
        for (size_t i = 0; i < m.low.size(); ++i) {
            const br::Rect& r = upright[i];
            EXPECT_LT(r.y, 1280 * 0.25f) << m.low[i] << " stays in the middle band";
            const br::Rect w = wide->find(m.low[i])->getComponent<br::UIButton>()->screenRect();
            // Larger than the page's fit to the width would make it (0.625 of its size at 1280 x 800).
            EXPECT_GT(r.width, w.width * 0.625f * 1.2f) << m.low[i];
        }
    }
    EXPECT_FLOAT_EQ(PortraitLayout::fieldOfViewKeepingWidth(50.0f, 1.6f), 50.0f);
    EXPECT_FLOAT_EQ(PortraitLayout::fieldOfViewKeepingWidth(50.0f, 1.2f), 50.0f);
    EXPECT_NEAR(PortraitLayout::fieldOfViewKeepingWidth(50.0f, 0.6f),
                2.0f * glm::degrees(std::atan(2.0f * std::tan(glm::radians(25.0f)))), 1e-3f);
}

TEST(ScreenShapesTest, TheLevelCompleteRowTakesWatchReplayAtEveryShape) {
    // A finished run to watch puts "Watch replay" into the row, with or without "Next".
    runs::setFinishedRun(runs::RunRecord{});
    for (const Shape& s : kShapes)
        for (bool lastOfTheme : {false, true}) {
            auto e = sized(s);
            // Level 5 ends a theme and hides "Next", while level 1 keeps it. The row is thus
            // checked with both sets of buttons.
            JControlledCar::CurrentThemeLevel = lastOfTheme ? 5 : 1;
            open(*e, "levelcomplete");
            run(*e, 3.0);
            ASSERT_TRUE(activeNamed(*e, "Btn_Replay"));
            EXPECT_EQ(activeNamed(*e, "Btn_Next"), !lastOfTheme);
            expectLaidOut(
                *e, lastOfTheme ? "level complete with a replay, no next" : "level complete with a replay");
        }
    // The finished run is not tied to an engine, so it is cleared here to keep the replay button
    // out of later tests.
    runs::setFinishedRun(std::nullopt);
}

TEST(ScreenShapesTest, TheDrivingScreenAndItsPagesAtEveryShape) {
    ASSERT_TRUE(haveLevel()) << "the committed level scene is missing";
    for (const Shape& s : kShapes) {
        {
            auto e = sized(s);
            e->prefs().setInt("CurrentLevel", 2);
            open(*e, "MainLevel");
            run(*e, 1.0);
            expectLaidOut(*e, "level HUD");

            e->findComponent<pausemenu>()->OnButtonClick("Pause");
            run(*e, 1.0);
            expectShadeCovers(*e, "PausePanel", "PauseBackdrop");
            expectLaidOut(*e, "pause page");

            e->findComponent<pausemenu>()->OnButtonClick("Resume");
            run(*e, 0.5);
            auto* bus = e->findComponent<JControlledCar>();
            ASSERT_NE(bus, nullptr);
            bus->LevelFail();
            run(*e, 1.0);
            expectShadeCovers(*e, "levelfailpage", "FailBackdrop");
            expectLaidOut(*e, "fail page");
        }
        {
            auto e = sized(s);
            e->prefs().setInt("CurrentLevel", 1);
            open(*e, "MainLevel");
            run(*e, 1.0);
            br::GameObject* help = nullptr;
            e->forEachObject(
                [&](br::GameObject& o) {
                    if (!help && o.name == "Help") help = &o;
                },
                false);
            ASSERT_NE(help, nullptr) << "level 1 shows its help page";
            expectShadeCovers(*e, "Help", "HelpBackdrop");
            expectLaidOut(*e, "help page");
        }
    }
}

TEST(ScreenShapesTest, TheControlsPageAndTheControlsItMovesAtEveryShape) {
    ASSERT_TRUE(haveLevel()) << "the committed level scene is missing";
    for (const Shape& s : kShapes) {
        {
            auto e = sized(s);
            open(*e, "Menu");
            run(*e, 3.0);
            click(*e, "ControlsButton");
            run(*e, 0.5);
            expectShadeCovers(*e, "ControlsPageBody", "ControlsShade");
            expectLaidOut(*e, "controls page");
        }
        // Steering buttons and pedals on the left, and the wheel on the right.
        for (const char* steering : {"Buttons", "Wheel"}) {
            auto e = sized(s);
            e->prefs().setInt("CurrentLevel", 2);
            e->prefs().setString("Steering", steering);
            e->prefs().setString("Pedals", "Left");
            open(*e, "MainLevel");
            run(*e, 1.0);
            expectLaidOut(*e, std::string("level HUD, pedals on the left, steering by ") + steering);
            if (std::string(steering) == "Wheel") continue;
            e->findComponent<pausemenu>()->OnButtonClick("Pause");
            run(*e, 1.0);
            click(*e, "ControlsButton");
            run(*e, 0.5);
            expectShadeCovers(*e, "ControlsPageBody", "ControlsShade");
            expectLaidOut(*e, "controls page over the pause page");
        }
    }
}

TEST(ScreenShapesTest, TextsKeepTheirLayoutBoxWhileTheirPanelGrows) {
    // The level-complete board springs up from nothing: its labels are laid out in the same box on
    // every frame of the intro (and drawn scaled), so "YOUR TIME" never wraps onto two lines.
    for (const Shape& s : kShapes) {
        auto e = sized(s);
        open(*e, "levelcomplete");
        br::GameObject* board = e->find("board");
        ASSERT_NE(board, nullptr);
        std::vector<br::UIText*> texts;
        board->getComponentsInChildren<br::UIText>(texts);
        ASSERT_FALSE(texts.empty());
        std::vector<std::vector<br::Rect>> frames;
        bool grew = false;
        // Ninety frames are 1.5 seconds, meant to take in the board's growth and its settled size.
        for (int i = 0; i < 90; ++i) {
            e->frame(1.0 / 60.0);
            // Records that at least one frame caught the board between 5 and 95 percent of its
            // size. Had it been full size from the start, equal boxes would prove nothing.
            grew = grew ||
                   (board->transform().localScale().x > 0.05f && board->transform().localScale().x < 0.95f);
            std::vector<br::Rect> boxes;
            // Boxes are stored in the order of texts, so index k means the same label in every
            // frame.
            for (br::UIText* t : texts) boxes.push_back(t->layoutRect());
            frames.push_back(boxes);
        }
        ASSERT_TRUE(grew) << "the board's intro was not seen";
        // The last frame stands for the settled board, and the earlier ones are measured against
        // it.
        const std::vector<br::Rect>& last = frames.back();
        for (const auto& boxes : frames)
            for (size_t k = 0; k < texts.size(); ++k) {
                if (texts[k]->drawScale().x < 0.05f) continue;  // too small to be drawn at all
                // Only the size is compared, as it decides where a text wraps. The position may
                // change while the board springs up.
                EXPECT_NEAR(boxes[k].width, last[k].width, 0.5f) << texts[k]->gameObject().name;
                EXPECT_NEAR(boxes[k].height, last[k].height, 0.5f) << texts[k]->gameObject().name;
            }
    }
}

namespace {

// Whether the GUI pass of the last frame said to turn the phone.
bool toldToTurn(br::Engine& e) {
    for (const br::GuiCommand& c : e.gui().commands())
        if (c.kind == br::GuiCommand::Kind::Label && c.text == TurnPhoneNotice::kText) return true;
    return false;
}

// Level 2's driving screen, then its pause page, each checked by `check`.
template <class F>
void drivingScreenAndPausePage(br::Engine& e, F check) {
    e.prefs().setInt("CurrentLevel", 2);
    open(e, "MainLevel");
    run(e, 1.0);
    check("level HUD");
    e.findComponent<pausemenu>()->OnButtonClick("Pause");
    run(e, 1.0);
    check("pause page");
}

}  // namespace

TEST(ScreenShapesTest, EveryControlIsAFingertipWideOrThePhoneIsToldToTurn) {
    if (!haveLevel()) GTEST_SKIP() << "no level scene";
    // At one pixel per point, as a phone's browser at its own size; the browser's 390 x 844
    // upright cannot fit the driving controls at 44 points.
    const struct {
        Shape shape;
        bool turn;
    } cases[] = {{{2340, 1080}, false}, {{1280, 800}, false}, {{800, 1280}, false}, {{640, 360}, false},
                 {{844, 390}, false},   {{390, 844}, true},   {{360, 640}, true}};
    for (const auto& c : cases) {
        auto e = sized(c.shape);
        const std::string at = std::to_string(c.shape.w) + "x" + std::to_string(c.shape.h);
        drivingScreenAndPausePage(*e, [&](const std::string& screen) {
            EXPECT_EQ(toldToTurn(*e), c.turn) << screen << " at " << at;
            if (c.turn) return;
            for (const Pressable& p : pressables(*e))
                EXPECT_GE(std::min(p.rect.width, p.rect.height), br::kMinTouchPoints - 0.01f)
                    << screen << " at " << at << ": " << p.name << " is smaller than a fingertip";
        });
    }
    // On a screen of three pixels per point the same holds in points.
    auto e = sized({1170, 2532});
    e->setPixelsPerPoint(3.0f);
    drivingScreenAndPausePage(*e, [&](const std::string& screen) { EXPECT_TRUE(toldToTurn(*e)) << screen; });
}

TEST(ScreenShapesTest, AMenuTooSmallToPressUprightSaysToTurnThePhone) {
    // Whatever a menu's layout: upright, the note shows exactly when something to press is drawn
    // under 44 points; held sideways it never does.
    for (const Shape& s : {Shape{390, 844}, Shape{800, 1280}, Shape{844, 390}, Shape{640, 360}}) {
        for (const char* scene : {"Menu", "BusSelection", "LevelSelection"}) {
            auto e = sized(s);
            open(*e, scene);
            run(*e, 3.0);
            const float W = static_cast<float>(e->screenWidth());
            bool small = false;
            for (const Pressable& p : pressables(*e))
                if (p.object && !onAnotherPage(*e, p, W))
                    small = small || std::min(p.rect.width, p.rect.height) < br::kMinTouchPoints;
            EXPECT_EQ(toldToTurn(*e), s.h > s.w && small)
                << scene << " at " << s.w << "x" << s.h << (small ? ": something is under 44 points" : "");
        }
    }
}

TEST(ScreenShapesTest, TheHudItsPagesAndTheMenusKeepOutOfTheSafeArea) {
    if (!haveLevel()) GTEST_SKIP() << "no level scene";
    // A phone's notch and home indicator, landscape and upright, at 1 and 3 pixels per point.
    const struct {
        Shape shape;
        br::Engine::Insets insets;
    } cases[] = {{{844, 390}, {47, 0, 47, 21}},
                 {{2532, 1170}, {141, 0, 141, 63}},
                 {{1170, 2532}, {0, 141, 0, 102}},
                 {{2340, 1080}, {0, 0, 120, 40}}};
    for (const auto& c : cases) {
        const std::string at = std::to_string(c.shape.w) + "x" + std::to_string(c.shape.h);
        const auto expectInside = [&](br::Engine& e, const std::string& screen) {
            const br::Rect safe = e.safeArea();
            for (const Pressable& p : pressables(e)) {
                if (onAnotherPage(e, p, static_cast<float>(e.screenWidth()))) continue;
                const br::Rect& r = p.rect;
                EXPECT_TRUE(r.x >= safe.x - 0.5f && r.y >= safe.y - 0.5f &&
                            r.x + r.width <= safe.x + safe.width + 0.5f &&
                            r.y + r.height <= safe.y + safe.height + 0.5f)
                    << screen << " at " << at << ": " << p.name << " reaches into the safe-area insets";
            }
        };
        {
            auto e = sized(c.shape);
            e->setSafeInsets(c.insets);
            drivingScreenAndPausePage(*e, [&](const std::string& screen) {
                expectInside(*e, screen);
                expectLaidOut(*e, screen + " with insets");
            });
        }
        for (const char* scene : {"Menu", "BusSelection", "LevelSelection", "levelcomplete"}) {
            auto e = sized(c.shape);
            e->setSafeInsets(c.insets);
            open(*e, scene);
            run(*e, 3.0);
            expectInside(*e, scene);
        }
    }
}
