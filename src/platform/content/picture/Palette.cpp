/*
 * Turns colour text into a colour, with a fallback for text that does not parse, and adjusts
 * existing colours channel by channel.
 */
#include "platform/content/picture/Palette.h"

#include <algorithm>

#include "platform/core/FieldCodec.h"

namespace br::palette {

glm::vec4 hex(const std::string& text, glm::vec4 fallback) {
    glm::vec4 c;
    return parseHexColor(text, c) ? c : fallback;
}

glm::vec4 shade(glm::vec4 c, float factor) {
    if (factor <= 1.0f) return {c.r * factor, c.g * factor, c.b * factor, c.a};
    // A factor of 1.5 gives t = 0.5, halfway to white; 2 or more gives white.
    const float t = std::min(factor - 1.0f, 1.0f);
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

glm::vec4 withAlpha(glm::vec4 c, float a) {
    return {c.r, c.g, c.b, a};
}

}  // namespace br::palette
