#pragma once
// Text on a canvas (design units): one line on a baseline, or a wrapped block in a box.
#include <string>

#include "platform/content/picture/Canvas.h"

namespace br {

enum class TextAlign { Left, Center, Right };
TextAlign parseTextAlign(const std::string& s);  // "left", "center"/"centre", "right"

struct TextStyle {
    float size = 24;  // em height, design units
    bool bold = false;
    Paint fill{glm::vec4(1.0f)};
    TextAlign align = TextAlign::Center;
    float outline = 0;  // design units; 0 for none
    glm::vec4 outlineColour{0.1f, 0.1f, 0.12f, 1.0f};
    float lineSpacing = 1.1f;  // times the face's line height
};

// Draws one line; `x` is the left edge, centre or right edge by the alignment, `baseline` its y.
void drawTextLine(Canvas& c, const std::string& text, float x, float baseline, const TextStyle& s);
// Draws text wrapped to the box's width, centred vertically in it; shrinks the size (down to half)
// until the block fits the box's height. Returns the size used.
float drawTextBlock(Canvas& c, const std::string& text, Box box, TextStyle s);

}  // namespace br
