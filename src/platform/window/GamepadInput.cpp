/*
 * Turns SDL controller events and axis positions into one gamepad state for the input queue.
 * Controllers are kept open in a map by instance id; handle() adds and removes them and latches
 * button presses into pad_, and publish() reads the axes, hands pad_ to the queue and clears the
 * presses. All open controllers act as a single pad, and rumble goes to each of them.
 */
#include "platform/window/GamepadInput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Ref.h"
#include "platform/input/InputRecording.h"

namespace br {

GamepadInput::~GamepadInput() {
    for (auto& [id, c] : open_) SDL_GameControllerClose(c);
}

// Rescales what lies beyond the dead zone so that output starts at 0 at its edge instead of
// jumping to 0.15. A deflection of 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, and the sign is kept.
// The clamp matters for raw -32768, which would otherwise fall just below -1.
float GamepadInput::stick(int raw) {
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    const float dead = 0.15f;
    if (std::abs(v) < dead) return 0.0f;
    return std::copysign((std::abs(v) - dead) / (1.0f - dead), v);
}

// Works like stick() but one-sided, with a dead zone of 0.05: a pull of 0.525 gives 0.475 / 0.95 =
// 0.5.
float GamepadInput::trigger(int raw) {
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, 0.0f, 1.0f);
    return v < 0.05f ? 0.0f : (v - 0.05f) / 0.95f;
}

void GamepadInput::openAll() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            // Keyed by instance id, not by the loop's device index: indices shift as devices come
            // and go, and removal events carry the instance id.
            open_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
            log(std::string("game controller: ") +
                (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "unnamed"));
        }
    }
}

bool GamepadInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For this event, which is a device index; for the removal event below it is an
            // instance id.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                // SDL counts opens of the same device, so closing here drops just the extra one
                // and the stored pointer stays usable.
                if (open_.count(id))
                    SDL_GameControllerClose(c);  // already open from openAll()
                else
                    open_[id] = c;
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = open_.find(e.cdevice.which);
            if (it != open_.end()) {
                SDL_GameControllerClose(it->second);
                open_.erase(it);
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    // Latched until publish(), so a press and release that both arrive between two
                    // publishes still count.
                    if (down) pad_.confirmPressed = true;
                    break;
                case SDL_CONTROLLER_BUTTON_B:
                case SDL_CONTROLLER_BUTTON_START:
                    if (down) pad_.backPressed = true;
                    // Sent for the release as well as the press, or Escape would stay held in the
                    // queue.
                    queue_.key(Key::Escape, down);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    if (down) pad_.nextPressed = true;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    if (down) pad_.prevPressed = true;
                    break;
                default:
                    break;
            }
            return true;
        }
        default:
            // Tells the caller that the event was not one of the controller events handled here.
            return false;
    }
}

void GamepadInput::readAxes() {
    pad_.connected = !open_.empty();
    // Starting from zero lets an axis go back to rest when its controller is unplugged.
    pad_.steer = pad_.throttle = pad_.brake = 0;
    for (auto& [id, c] : open_) {
        // The strongest input of all open controllers wins.
        const float s = stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
        // Compares magnitudes but keeps the sign: -0.8 on one controller beats 0.5 on another. On
        // a tie the first one visited stays.
        if (std::abs(s) > std::abs(pad_.steer)) pad_.steer = s;
        pad_.throttle =
            std::max(pad_.throttle, trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)));
        pad_.brake =
            std::max(pad_.brake, trigger(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT)));
    }
    // On a grid that a run's recording stores in a byte or two (what the game sees is what it replays).
    pad_.steer = br::quantizeAxis(pad_.steer);
    pad_.throttle = br::quantizeAxis(pad_.throttle);
    pad_.brake = br::quantizeAxis(pad_.brake);
}

void GamepadInput::publish() {
    readAxes();
    queue_.setGamepad(pad_);
    // Cleared after the hand-over, so each press is published once; the axes are read afresh next
    // time.
    pad_.confirmPressed = pad_.backPressed = pad_.nextPressed = pad_.prevPressed = false;
}

void GamepadInput::rumble(float strength, int milliseconds) {
    const float s = strength < 0 ? 0 : strength > 1 ? 1 : strength;
    // The low-frequency (heavy) motor carries a crash; the light one alone is a tick.
    const auto low = static_cast<Uint16>(s >= 0.5f ? s * 0xFFFF : 0);
    // A strength of 0.4 runs this motor alone at 26214; from 0.5 up both motors get the same
    // value.
    const auto high = static_cast<Uint16>(s * 0xFFFF);
    for (auto& [id, c] : open_) SDL_GameControllerRumble(c, low, high, static_cast<Uint32>(milliseconds));
}

}  // namespace br
