#pragma once
// The GUI pass: immediate-mode labels and buttons in GUI coordinates (origin top left, y down),
// recorded as draw commands for the renderer. A button reports a click when the primary pointer
// is released over it after it went down over it.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/MathUtil.h"
#include "platform/render/Render.h"

namespace br {

struct Input;

struct GuiStyle {
    int fontSize = 24;
    glm::vec4 textColor{1.0f};
    glm::vec4 background{0.122f, 0.165f, 0.227f, 0.85f};
    std::string align = "center";
    // Inner margins: left, right, top, bottom (pixels).
    glm::vec4 padding{6.0f, 6.0f, 4.0f, 4.0f};
};

struct GuiCommand {
    enum class Kind { Label, Button, Texture } kind;
    Rect rect;  // GUI coordinates
    std::string text;
    TextureHandle texture;
    GuiStyle style;
    glm::vec4 tint{1.0f};
    bool held = false;  // a button the pointer is holding down
};

class Gui {
public:
    // `pressCaught`: this frame's press landed on a page drawn over the GUI pass, and is not ours.
    void begin(const Input& input, int screenWidth, int screenHeight, bool pressCaught = false);
    void label(const Rect& r, const std::string& text, const GuiStyle& style = {});
    bool button(const Rect& r, const std::string& text, const GuiStyle& style = {});
    bool button(const Rect& r, const TextureHandle& image, const GuiStyle& style = {});

    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    const std::vector<GuiCommand>& commands() const { return commands_; }
    void clear() { commands_.clear(); }

private:
    bool press(const Rect& r, bool& held) const;
    const Input* input_ = nullptr;
    int width_ = 0, height_ = 0;
    glm::vec2 pressAt_{-1.0f};  // GUI position where the primary pointer last went down
    bool pointerDown_ = false;
    std::vector<GuiCommand> commands_;
};

}  // namespace br
