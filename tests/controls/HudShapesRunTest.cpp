// The driving controls at the screen shapes of phones, tablets and desktops, played by the headless
// runner: a finger along the drawn steering wheel's rim turns the wheel by the finger's angle, the
// drawn pedals drive, a phone turned mid-level lays the controls out again and they still drive,
// the keys light the pedals they press, and every picture keeps its own shape.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "controls/LevelRunSupport.h"
#include "controls/steerworking.h"
#include "level/JControlledCar.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Ui.h"

namespace {

using levelrun::at;
using levelrun::kDriveFrom;
using levelrun::LevelRun;

struct Shape {
    int w, h;
};
// Wide phone, desktop, 4:3, portrait tablet, small landscape, and a phone's browser both ways.
constexpr Shape kShapes[] = {{2340, 1080}, {1280, 800}, {1024, 768}, {800, 1280},
                             {640, 360},   {844, 390},  {390, 844}};

std::string name(const Shape& s) {
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}

br::Rect drawn(br::Engine& e, const char* object) {
    br::GameObject* o = e.find(object);
    if (!o) {
        ADD_FAILURE() << object << " is not on screen";
        return {};
    }
    if (auto* st = o->getComponent<br::ScreenTexture>()) return st->screenRect();
    return o->getComponent<br::UIElement>()->screenRect();
}

std::string textureOf(br::Engine& e, const char* object) {
    const auto* st = e.find(object)->getComponent<br::ScreenTexture>();
    return st && st->texture ? st->texture->name : "";
}

bool onScreen(br::Engine& e, const br::Rect& r) {
    return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= e.screenWidth() + 0.5f &&
           r.y + r.height <= e.screenHeight() + 0.5f;
}

bool overlap(const br::Rect& a, const br::Rect& b) {
    return std::min(a.x + a.width, b.x + b.width) > std::max(a.x, b.x) + 0.5f &&
           std::min(a.y + a.height, b.y + b.height) > std::max(a.y, b.y) + 0.5f;
}

// One finger (id 3) that takes the drawn wheel at the top of its rim and goes `degrees` clockwise
// round it, one step a frame, then lets go; returns the wheel's angle just before it lets go.
float turnAlongTheRim(LevelRun& run, float degrees) {
    br::Engine& e = run.engine();
    const br::Rect wheel = drawn(e, "SteeringWheel");
    const glm::vec2 c = wheel.center();
    const float radius = 0.4f * wheel.width;  // on the rim of the picture
    const int steps = static_cast<int>(degrees / 10.0f);
    glm::vec2 p{0.0f};
    for (int k = 0; k <= steps; ++k) {
        const float a = degrees * static_cast<float>(k) / static_cast<float>(steps) * br::kPi / 180.0f;
        p = c + radius * glm::vec2(std::sin(a), std::cos(a));
        e.inputQueue().touch(3, k == 0 ? br::TouchPhase::Began : br::TouchPhase::Moved, p);
        run.until(run.engine().unscaledTime() + levelrun::kFrame);
    }
    const float angle = steerworking::wheelAngle;
    e.inputQueue().touch(3, br::TouchPhase::Ended, p);
    run.until(run.engine().unscaledTime() + 1.5);  // back to rest
    return angle;
}

// Holds a finger (id 4) on the middle of a drawn pedal for `seconds`, then lets go; `during` runs
// in the last frame it is held.
template <class F>
void holdPedal(LevelRun& run, const char* pedal, double seconds, F during) {
    br::Engine& e = run.engine();
    const glm::vec2 p = drawn(e, pedal).center();
    e.inputQueue().touch(4, br::TouchPhase::Began, p);
    run.until(e.unscaledTime() + seconds);
    during();
    e.inputQueue().touch(4, br::TouchPhase::Ended, p);
    run.until(e.unscaledTime() + 2 * levelrun::kFrame);
}

glm::vec3 busPosition(LevelRun& run) {
    return run.bus() ? run.bus()->transform().position() : glm::vec3(NAN);
}

}  // namespace

TEST(HudShapesRun, TheDrawnWheelFollowsTheFingerAndTheDrawnPedalsDriveAtEveryShape) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(name(s));
        LevelRun run({}, "", s.w, s.h);
        run.until(kDriveFrom);
        ASSERT_NE(run.bus(), nullptr);

        const float angle = turnAlongTheRim(run, 90.0f);
        std::printf("wheel at %s: a quarter turn along the rim turns it %.1f degrees\n", name(s).c_str(),
                    angle);
        EXPECT_NEAR(angle, -90.0f, 3.0f) << "a quarter turn clockwise along the drawn rim";

        holdPedal(run, "GDrivee", 1.0, [&] {
            EXPECT_GT(run.bus()->throttle(), 0.5f) << "the drawn accelerator drives";
            EXPECT_EQ(textureOf(run.engine(), "GDrivee"), "AccelDown");
        });
        holdPedal(run, "GReverse", 0.5, [&] {
            EXPECT_GT(run.bus()->brake(), 0.5f) << "the drawn brake brakes";
            EXPECT_EQ(textureOf(run.engine(), "GReverse"), "BreakDown");
        });
        run.until(run.engine().unscaledTime() + 3.0);  // stands again
        holdPedal(run, "Gbrake", 1.0,
                  [&] { EXPECT_TRUE(run.bus()->reversing()) << "the drawn reverse pedal backs the bus"; });
    }
}

TEST(HudShapesRun, TurningThePhoneMidLevelLaysThePedalsOutAgainAndTheyDrive) {
    const struct {
        Shape from, to;
    } turns[] = {{{1280, 800}, {800, 1280}}, {{2340, 1080}, {1080, 2340}}, {{800, 1280}, {1280, 800}}};
    for (const auto& t : turns) {
        SCOPED_TRACE(name(t.from) + " turned to " + name(t.to));
        // Where a level started at the new shape draws its controls (one engine at a time).
        const char* const controls[] = {"GDrivee", "GReverse", "Gbrake", "SteeringWheel", "Handbrake"};
        std::vector<br::Rect> want;
        {
            LevelRun fresh({}, "", t.to.w, t.to.h);
            fresh.until(kDriveFrom);
            for (const char* n : controls) want.push_back(drawn(fresh.engine(), n));
        }
        LevelRun run(
            {},
            R"({"at": 3.5, "screen": [)" + std::to_string(t.to.w) + ", " + std::to_string(t.to.h) + "]}\n",
            t.from.w, t.from.h);
        run.until(kDriveFrom);
        ASSERT_EQ(run.engine().screenWidth(), t.to.w);
        br::Engine& e = run.engine();
        for (size_t i = 0; i < std::size(controls); ++i) {
            const char* n = controls[i];
            const br::Rect r = drawn(e, n);
            EXPECT_TRUE(onScreen(e, r)) << n << " is cut by the screen's edge";
            EXPECT_NEAR(r.x, want[i].x, 0.5f) << n;
            EXPECT_NEAR(r.y, want[i].y, 0.5f) << n;
            EXPECT_NEAR(r.width, want[i].width, 0.5f) << n;
            EXPECT_NEAR(r.height, want[i].height, 0.5f) << n;
        }
        EXPECT_FALSE(overlap(drawn(e, "GDrivee"), drawn(e, "GReverse")));
        EXPECT_FALSE(overlap(drawn(e, "GReverse"), drawn(e, "Gbrake")));
        const glm::vec3 before = busPosition(run);
        holdPedal(run, "GDrivee", 3.0, [] {});
        const float moved = glm::length(busPosition(run) - before);
        std::printf("turned %s -> %s: 3 s on the drawn accelerator moves the bus %.2f m\n",
                    name(t.from).c_str(), name(t.to).c_str(), moved);
        EXPECT_GT(moved, 1.0f) << "holding the drawn accelerator moves the bus";
        EXPECT_NEAR(turnAlongTheRim(run, 90.0f), -90.0f, 3.0f)
            << "the wheel follows the finger after the turn";
    }
}

TEST(HudShapesRun, TheKeysLightThePedalsTheyPress) {
    // Up drives, then Down brakes while the bus rolls on and reverses once it has stood.
    std::string script = R"({"at": 4, "key": "Up", "down": true})"
                         "\n"
                         R"({"at": 7, "key": "Up", "down": false})"
                         "\n"
                         R"({"at": 7, "key": "Down", "down": true})"
                         "\n";
    {
        LevelRun run({}, script);
        run.until(5.0);
        br::Engine& e = run.engine();
        EXPECT_EQ(textureOf(e, "GDrivee"), "AccelDown") << "Up lights the accelerator";
        EXPECT_EQ(textureOf(e, "GReverse"), "BreakUp");
        EXPECT_EQ(textureOf(e, "Gbrake"), "ReverseUp");
        run.until(7.1);
        ASSERT_GT(run.bus()->speedKmh(), 3.0f) << "the bus still rolls forward";
        EXPECT_EQ(textureOf(e, "GDrivee"), "AccelUp");
        EXPECT_EQ(textureOf(e, "GReverse"), "BreakDown") << "Down brakes, and lights the brake";
        EXPECT_EQ(textureOf(e, "Gbrake"), "ReverseUp") << "no reverse picture while the bus rolls forward";
        bool backed = false;
        for (double t = 7.1; t < 20.0 && !backed; t += 0.1) {
            run.until(t);
            backed = run.bus()->speedKmh() < -1.0f;
        }
        ASSERT_TRUE(backed) << "Down reverses once the bus has stood";
        EXPECT_EQ(textureOf(e, "Gbrake"), "ReverseDown") << "backing lights the reverse pedal";
        EXPECT_EQ(textureOf(e, "GReverse"), "BreakUp");
    }

    // Steering by buttons: the arrow keys light the arrow they steer by.
    LevelRun buttons({{"Steering", std::string("Buttons")}}, R"({"at": 4, "key": "Left", "down": true})"
                                                             "\n"
                                                             R"({"at": 5, "key": "Left", "down": false})"
                                                             "\n"
                                                             R"({"at": 5, "key": "Right", "down": true})"
                                                             "\n");
    const auto picture = [&](const char* n) {
        return buttons.engine().find(n)->getComponent<br::UIImage>()->texture->name;
    };
    buttons.until(4.5);
    EXPECT_EQ(picture("SteerLeft"), "SteerLeftDown");
    EXPECT_EQ(picture("SteerRight"), "SteerRightUp");
    buttons.until(5.5);
    EXPECT_EQ(picture("SteerLeft"), "SteerLeftUp");
    EXPECT_EQ(picture("SteerRight"), "SteerRightDown");
}

TEST(HudShapesRun, EveryPictureKeepsItsShapeAtEveryShape) {
    const auto aspectOf = [](const br::Rect& r) { return r.width / r.height; };
    const auto pictureAspect = [](const br::TextureHandle& t) {
        return static_cast<float>(t->width) / static_cast<float>(t->height);
    };
    for (const Shape& s : {Shape{2340, 1080}, Shape{1280, 800}, Shape{800, 1280}, Shape{640, 360}}) {
        SCOPED_TRACE(name(s));
        // The loading picture: its sun stays round, and it still covers the screen's width.
        {
            auto e = screentest::gameEngine();
            e->setScreenSize(s.w, s.h);
            screentest::open(*e, "Loading");
            screentest::run(*e, 0.2);
            const auto* picture = e->find("LoadPicture")->getComponent<br::ScreenTexture>();
            const br::Rect r = picture->screenRect();
            EXPECT_NEAR(aspectOf(r), pictureAspect(picture->texture), 0.01f) << "the loading picture";
            EXPECT_LE(r.x, 0.0f);
            EXPECT_GE(r.x + r.width, static_cast<float>(s.w));
        }
        LevelRun run({}, "", s.w, s.h);
        run.until(kDriveFrom);
        br::Engine& e = run.engine();
        for (const char* n : {"GDrivee", "GReverse", "Gbrake"}) {
            const auto* st = e.find(n)->getComponent<br::ScreenTexture>();
            EXPECT_NEAR(aspectOf(st->screenRect()), pictureAspect(st->texture), 0.01f) << n;
        }
        const auto* wheel = e.find("SteeringWheel")->getComponent<br::UIImage>();
        EXPECT_NEAR(aspectOf(wheel->screenRect()), pictureAspect(wheel->texture), 0.01f) << "the wheel";
        // The camera button's picture (a round lens on a square) is drawn square.
        bool camera = false;
        for (const br::GuiCommand& c : e.gui().commands())
            if (c.kind == br::GuiCommand::Kind::Button && c.texture && c.texture->name == "CamSymbol") {
                camera = true;
                EXPECT_NEAR(aspectOf(c.rect), pictureAspect(c.texture), 0.01f) << "the camera button";
            }
        EXPECT_TRUE(camera) << "the camera button is drawn";
    }
}
