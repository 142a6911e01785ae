/*
 * Turns SDL events into calls on the input queue. handle picks the case by event type, and
 * positions pass through fromTouch or fromMouse, which rely on the size and factor last given to
 * setScreen. The finger map ties a gesture together: a finger going down enters it, motion and
 * lifting look the number up there, and lifting or losing focus removes it. A motion or lift
 * without an entry is therefore not taken.
 */
#include "platform/window/SdlInput.h"

#include "platform/input/InputRecording.h"

namespace br {

namespace {
// The window knows which device an event comes from, whatever the game's platform.
constexpr auto kScreen = InputQueue::Device::TouchScreen;
constexpr auto kMouse = InputQueue::Device::Mouse;
}  // namespace

std::optional<Key> keyFromSdl(SDL_Keycode k) {
    switch (k) {
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;  // a phone's back key
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        default:
            break;
    }
    // Needs Key::A and the letters after it to be consecutive, as SDL's codes are: SDLK_c lies 2
    // past SDLK_a, so it gives the key 2 past Key::A.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    return std::nullopt;
}

// Neither side drops below 1, and a factor of zero or less falls back to 1.
void SdlInput::setScreen(int w, int h, float scale) {
    width_ = std::max(1, w);
    height_ = std::max(1, h);
    pixelScale_ = scale > 0 ? scale : 1.0f;
}

// Positions on the grid a run's recording stores compactly; the game sees what it will replay.
glm::vec2 SdlInput::fromTouch(float nx, float ny) const {
    // SDL gives touches as fractions of the window from its top left. At 1280 x 800, (0.25, 0.25)
    // becomes (320, 600) before quantizing.
    return quantizePosition({nx * static_cast<float>(width_), (1.0f - ny) * static_cast<float>(height_)});
}

glm::vec2 SdlInput::fromMouse(int x, int y) const {
    // Scaled before the flip, because height_ is in drawable pixels: with a factor of 2 and a
    // height of 1600, y = 100 becomes 1400.
    const float px = static_cast<float>(x) * pixelScale_, py = static_cast<float>(y) * pixelScale_;
    return quantizePosition({px, static_cast<float>(height_) - py});
}

int SdlInput::fingerNumber(SDL_TouchID device, SDL_FingerID finger) const {
    auto it = fingers_.find({device, finger});
    return it == fingers_.end() ? -1 : it->second;
}

// Fingers are numbered from 0 in the order they land, reusing the lowest free number, as phones do.
int SdlInput::allocateFinger(SDL_TouchID device, SDL_FingerID finger) {
    if (int n = fingerNumber(device, finger); n >= 0) return n;
    // With 0, 1 and 2 down, lifting 1 makes the next finger 1 again.
    int n = 0;
    auto taken = [&](int candidate) {
        for (auto& [k, v] : fingers_)
            if (v == candidate) return true;
        return false;
    };
    while (taken(n)) ++n;
    fingers_[{device, finger}] = n;
    return n;
}

bool SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_FINGERDOWN: {
            const int id = allocateFinger(e.tfinger.touchId, e.tfinger.fingerId);
            queue_.touch(id, TouchPhase::Began, fromTouch(e.tfinger.x, e.tfinger.y), kScreen);
            return true;
        }
        case SDL_FINGERMOTION: {
            const int id = fingerNumber(e.tfinger.touchId, e.tfinger.fingerId);
            if (id < 0) return false;
            queue_.touch(id, TouchPhase::Moved, fromTouch(e.tfinger.x, e.tfinger.y), kScreen);
            return true;
        }
        case SDL_FINGERUP: {
            const int id = fingerNumber(e.tfinger.touchId, e.tfinger.fingerId);
            if (id < 0) return false;
            queue_.touch(id, TouchPhase::Ended, fromTouch(e.tfinger.x, e.tfinger.y), kScreen);
            // Erased only after Ended is queued; from here the number can go to another finger.
            fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;  // already seen as a touch
            int button = -1;
            if (e.button.button == SDL_BUTTON_LEFT)
                button = 0;
            else if (e.button.button == SDL_BUTTON_RIGHT)
                button = 1;
            else if (e.button.button == SDL_BUTTON_MIDDLE)
                button = 2;
            if (button < 0) return false;
            queue_.pointerButton(button, e.type == SDL_MOUSEBUTTONDOWN, fromMouse(e.button.x, e.button.y),
                                 kMouse);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            queue_.pointerMove(fromMouse(e.motion.x, e.motion.y), kMouse);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Repeats of a held key are swallowed, so the queue gets one press until the key is
            // released.
            if (e.key.repeat) return true;
            const auto k = keyFromSdl(e.key.keysym.sym);
            if (!k) return false;
            queue_.key(*k, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_WINDOWEVENT:
            // Losing focus mid-touch would leave fingers down forever: end them.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                for (auto& [k, id] : fingers_) queue_.touch(id, TouchPhase::Canceled, {0, 0}, kScreen);
                // A late motion or lift of a cancelled finger now finds no entry and is ignored.
                fingers_.clear();
            }
            return false;
        default:
            return false;
    }
}

}  // namespace br
