#pragma once
// Game controllers through SDL_GameController: the left stick steers, the right trigger is the
// throttle, the left trigger the brake; A confirms, B or Start go back (and press Escape, which
// the pause menus listen for); the d-pad moves the focus.
#include <map>

#include <SDL.h>

#include "platform/input/Input.h"

namespace br {

class GamepadInput {
public:
    explicit GamepadInput(InputQueue& queue) : queue_(queue) {}
    ~GamepadInput();
    GamepadInput(const GamepadInput&) = delete;
    GamepadInput& operator=(const GamepadInput&) = delete;

    // Opens controllers already plugged in (after SDL_INIT_GAMECONTROLLER).
    void openAll();
    // Device and button events; true when taken.
    bool handle(const SDL_Event& e);
    // Publishes this frame's state to the queue (call once per frame, before the engine's frame).
    void publish();
    const Gamepad& state() const { return pad_; }
    // Every open controller's motors at `strength` (0 .. 1) for `milliseconds`, where it has them.
    void rumble(float strength, int milliseconds);

    // Axis value in -32768..32767 to -1..1 with a dead zone around the centre.
    static float stick(int raw);
    // Trigger value in 0..32767 to 0..1 with a small dead zone.
    static float trigger(int raw);

private:
    void readAxes();
    InputQueue& queue_;
    std::map<SDL_JoystickID, SDL_GameController*> open_;
    Gamepad pad_;
};

}  // namespace br
