/*
 * Turns label and button calls into a list of draw commands and works out clicks in the same call.
 * Call begin first in each frame: it empties the list and notes where a press started, which later
 * button calls compare with the pointer.
 */
#include "platform/ui/Gui.h"

#include "platform/input/Input.h"

namespace br {

void Gui::begin(const Input& input, int w, int h, bool pressCaught) {
    input_ = &input;
    width_ = w;
    height_ = h;
    commands_.clear();
    if (input.pointerDown(0)) {
        // Flips y to a top-left origin: on a screen 800 high, mouse y 790 becomes 10.
        pressAt_ = {input.mousePosition.x, static_cast<float>(h) - input.mousePosition.y};
        // A caught press stays refused until the next one, so its release clicks nothing here
        // either.
        pointerDown_ = !pressCaught;
    }
}

bool Gui::press(const Rect& r, bool& held) const {
    held = false;
    if (!input_) return false;
    const glm::vec2 now{input_->mousePosition.x, static_cast<float>(height_) - input_->mousePosition.y};
    const bool startedHere = pointerDown_ && r.contains(pressAt_);
    held = startedHere && input_->pointerHeld(0) && r.contains(now);
    return startedHere && input_->pointerUp(0) && r.contains(now);
}

void Gui::label(const Rect& r, const std::string& text, const GuiStyle& style) {
    commands_.push_back({GuiCommand::Kind::Label, r, text, nullptr, style});
}

bool Gui::button(const Rect& r, const std::string& text, const GuiStyle& style) {
    bool held;
    const bool clicked = press(r, held);
    GuiCommand c{GuiCommand::Kind::Button, r, text, nullptr, style};
    c.held = held;
    commands_.push_back(std::move(c));
    return clicked;
}

bool Gui::button(const Rect& r, const TextureHandle& image, const GuiStyle& style) {
    bool held;
    const bool clicked = press(r, held);
    GuiCommand c{GuiCommand::Kind::Button, r, {}, image, style};
    c.held = held;
    commands_.push_back(std::move(c));
    return clicked;
}

}  // namespace br
