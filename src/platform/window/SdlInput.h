#pragma once
// SDL events into the engine's input queue: touches (SDL finger ids mapped to small finger
// numbers, positions in pixels with origin bottom left), mouse buttons and motion (not the
// mouse events SDL makes up from touches), and the keys the game reads.
#include <cstdint>
#include <map>
#include <optional>

#include <SDL.h>

#include "platform/input/Input.h"

namespace br {

// The game's key for an SDL key, if it is one the game reads.
std::optional<Key> keyFromSdl(SDL_Keycode key);

class SdlInput {
public:
    explicit SdlInput(InputQueue& queue) : queue_(queue) {}
    // Drawable size in pixels and the window-to-drawable factor (high-DPI screens).
    void setScreen(int width, int height, float pixelScale);
    // True when the event was input the game takes.
    bool handle(const SDL_Event& e);
    // The finger number a touch device's finger has now (-1 if it is not down).
    int fingerNumber(SDL_TouchID device, SDL_FingerID finger) const;

private:
    int allocateFinger(SDL_TouchID device, SDL_FingerID finger);
    glm::vec2 fromTouch(float nx, float ny) const;
    glm::vec2 fromMouse(int x, int y) const;
    InputQueue& queue_;
    int width_ = 1280, height_ = 800;
    float pixelScale_ = 1.0f;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
};

}  // namespace br
