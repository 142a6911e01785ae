// SDL events become the engine's input as a phone or desktop would give it: touches with small
// finger numbers and bottom-left origins, the mouse without SDL's touch echoes, the game's keys,
// and controllers with dead zones and a back button that presses Escape.
#include <gtest/gtest.h>

#include "platform/window/GamepadInput.h"
#include "platform/window/SdlInput.h"

namespace br {
namespace {

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

TEST(WindowInput, TouchesGetSmallFingerNumbersAndBottomLeftPixels) {
    InputQueue q;
    SdlInput in(q);
    in.setScreen(1280, 800, 1.0f);
    in.handle(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f));
    in.handle(finger(SDL_FINGERDOWN, 42, 0.9f, 0.1f));
    Input io;
    q.buildFrame(io);
    ASSERT_EQ(io.touchCount(), 2);
    EXPECT_EQ(io.touches[0].fingerId, 0);
    EXPECT_EQ(io.touches[0].position, glm::vec2(320, 200));  // y counted from the bottom
    EXPECT_EQ(io.touches[1].fingerId, 1);
    EXPECT_EQ(io.touches[1].position, glm::vec2(1152, 720));
    // The first finger lifts; a new one takes the free number 0, not 2.
    in.handle(finger(SDL_FINGERMOTION, 9001, 0.3f, 0.75f));
    in.handle(finger(SDL_FINGERUP, 9001, 0.3f, 0.75f));
    q.buildFrame(io);
    ASSERT_NE(io.touch(0), nullptr);
    EXPECT_EQ(io.touch(0)->phase, TouchPhase::Ended);
    q.buildFrame(io);
    in.handle(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    EXPECT_EQ(in.fingerNumber(1, 77), 0);
    EXPECT_EQ(in.fingerNumber(1, 42), 1);
    // A motion of a finger never seen landing is not invented.
    EXPECT_FALSE(in.handle(finger(SDL_FINGERMOTION, 5, 0.1f, 0.1f)));
}

TEST(WindowInput, MouseIsThePointerButNotWhenSdlEchoesATouch) {
    InputQueue q;
    SdlInput in(q);
    in.setScreen(1280, 800, 1.0f);
    EXPECT_FALSE(in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100, SDL_TOUCH_MOUSEID)));
    Input io;
    q.buildFrame(io);
    EXPECT_FALSE(io.pointerDown(0));
    EXPECT_EQ(io.touchCount(), 0);

    EXPECT_TRUE(in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100)));
    q.buildFrame(io);
    EXPECT_TRUE(io.pointerDown(0));
    EXPECT_EQ(io.mousePosition, glm::vec2(100, 700));
    ASSERT_EQ(io.touchCount(), 1);  // the desktop's finger 0
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10));
    q.buildFrame(io);
    EXPECT_TRUE(io.pointerDown(1));

    // High-DPI: window coordinates are scaled to drawable pixels.
    InputQueue q2;
    SdlInput hi(q2);
    hi.setScreen(2560, 1600, 2.0f);
    hi.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100));
    Input io2;
    q2.buildFrame(io2);
    EXPECT_EQ(io2.mousePosition, glm::vec2(200, 1400));
}

// A window's touch screen and mouse work whatever the platform says (it picks the ad networks):
// a finger on a phone's browser presses buttons on the desktop mapping, and a desktop browser's mouse
// drives the touch controls on the phone mapping.
TEST(WindowInput, TouchScreenAndMouseWorkOnEitherMapping) {
    for (const auto mapping : {InputQueue::Mapping::Desktop, InputQueue::Mapping::Phone}) {
        SCOPED_TRACE(mapping == InputQueue::Mapping::Desktop ? "desktop mapping" : "phone mapping");
        {
            InputQueue q(mapping);
            SdlInput in(q);
            in.setScreen(1280, 800, 1.0f);
            in.handle(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f));
            in.handle(finger(SDL_FINGERDOWN, 9002, 0.9f, 0.9f));  // a second finger on a pedal
            Input io;
            q.buildFrame(io);
            EXPECT_EQ(io.touchCount(), 2);
            EXPECT_TRUE(io.pointerDown(0));
            EXPECT_EQ(io.mousePosition, glm::vec2(320, 400));
            in.handle(finger(SDL_FINGERUP, 9001, 0.25f, 0.5f));
            q.buildFrame(io);
            EXPECT_TRUE(io.pointerUp(0));
            EXPECT_FALSE(io.pointerHeld(0));
            ASSERT_NE(io.touch(1), nullptr);  // the pedal finger stays down
            EXPECT_EQ(io.touch(1)->phase, TouchPhase::Stationary);
        }
        {
            InputQueue q(mapping);
            SdlInput in(q);
            in.setScreen(1280, 800, 1.0f);
            in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100));
            Input io;
            q.buildFrame(io);
            EXPECT_TRUE(io.pointerDown(0));
            ASSERT_EQ(io.touchCount(), 1);
            EXPECT_EQ(io.touches[0].position, glm::vec2(100, 700));
            SDL_Event move{};
            move.type = SDL_MOUSEMOTION;
            move.motion.x = 140;
            move.motion.y = 100;
            in.handle(move);
            q.buildFrame(io);
            ASSERT_EQ(io.touchCount(), 1);
            EXPECT_EQ(io.touches[0].phase, TouchPhase::Moved);
            EXPECT_EQ(io.touches[0].position, glm::vec2(140, 700));
            in.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 140, 100));
            q.buildFrame(io);
            EXPECT_TRUE(io.pointerUp(0));
            ASSERT_EQ(io.touchCount(), 1);
            EXPECT_EQ(io.touches[0].phase, TouchPhase::Ended);
        }
    }
}

TEST(WindowInput, KeysTheGameReads) {
    struct Case {
        SDL_Keycode sdl;
        std::optional<Key> key;
    };
    for (const Case& c : {Case{SDLK_UP, Key::Up},
                          {SDLK_DOWN, Key::Down},
                          {SDLK_LEFT, Key::Left},
                          {SDLK_RIGHT, Key::Right},
                          {SDLK_ESCAPE, Key::Escape},
                          {SDLK_AC_BACK, Key::Escape},
                          {SDLK_SPACE, Key::Space},
                          {SDLK_RETURN, Key::Enter},
                          {SDLK_KP_ENTER, Key::Enter},
                          {SDLK_a, Key::A},
                          {SDLK_w, Key::W},
                          {SDLK_z, Key::Z},
                          {SDLK_F1, std::nullopt},
                          {SDLK_1, std::nullopt}})
        EXPECT_EQ(keyFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);

    InputQueue q;
    SdlInput in(q);
    in.handle(key(SDL_KEYDOWN, SDLK_UP));
    in.handle(key(SDL_KEYDOWN, SDLK_UP, true));  // auto-repeat is not a new press
    Input io;
    q.buildFrame(io);
    EXPECT_TRUE(io.keyPressed(Key::Up));
    q.buildFrame(io);
    EXPECT_TRUE(io.key(Key::Up));
    EXPECT_FALSE(io.keyPressed(Key::Up));
    in.handle(key(SDL_KEYUP, SDLK_UP));
    q.buildFrame(io);
    EXPECT_FALSE(io.key(Key::Up));
    EXPECT_TRUE(io.keyReleased(Key::Up));
}

TEST(WindowInput, ControllerAxesHaveDeadZonesAndFullRange) {
    EXPECT_EQ(GamepadInput::stick(0), 0.0f);
    EXPECT_EQ(GamepadInput::stick(3000), 0.0f);  // resting stick drift
    EXPECT_FLOAT_EQ(GamepadInput::stick(32767), 1.0f);
    EXPECT_FLOAT_EQ(GamepadInput::stick(-32768), -1.0f);
    EXPECT_GT(GamepadInput::stick(16000), 0.3f);
    EXPECT_EQ(GamepadInput::trigger(500), 0.0f);
    EXPECT_FLOAT_EQ(GamepadInput::trigger(32767), 1.0f);
    EXPECT_EQ(GamepadInput::trigger(-100), 0.0f);
}

TEST(WindowInput, ControllerButtonsConfirmGoBackAndMoveFocus) {
    InputQueue q;
    GamepadInput pads(q);
    auto button = [&](Uint8 b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = b;
        pads.handle(e);
    };
    button(SDL_CONTROLLER_BUTTON_A, true);
    button(SDL_CONTROLLER_BUTTON_B, true);
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    pads.publish();
    Input io;
    q.buildFrame(io);
    EXPECT_TRUE(io.gamepad.confirmPressed);
    EXPECT_TRUE(io.gamepad.backPressed);
    EXPECT_TRUE(io.gamepad.nextPressed);
    EXPECT_FALSE(io.gamepad.prevPressed);
    EXPECT_TRUE(io.keyPressed(Key::Escape));  // the pause menus' back key
    // Presses last one frame.
    button(SDL_CONTROLLER_BUTTON_B, false);
    pads.publish();
    q.buildFrame(io);
    EXPECT_FALSE(io.gamepad.confirmPressed);
    EXPECT_FALSE(io.gamepad.backPressed);
    EXPECT_TRUE(io.keyReleased(Key::Escape));
    button(SDL_CONTROLLER_BUTTON_START, true);
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pads.publish();
    q.buildFrame(io);
    EXPECT_TRUE(io.gamepad.backPressed);
    EXPECT_TRUE(io.gamepad.prevPressed);
}

}  // namespace
}  // namespace br
