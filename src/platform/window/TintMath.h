#pragma once
// Colour rules of the 2D pass.
#include <algorithm>

#include <glm/glm.hpp>

namespace br {

// Screen textures use the classic tint scale: shown colour = texel x tint x 2 and alpha likewise,
// so a tint of 0.5 grey shows the picture as painted; the factor is what the sprite shader
// multiplies the texel by (it clamps the results to 1).
inline glm::vec4 classicTintFactor(const glm::vec4& tint) {
    return glm::max(tint, glm::vec4(0.0f)) * 2.0f;
}
inline glm::vec4 applyClassicTint(const glm::vec4& texel, const glm::vec4& tint) {
    return glm::clamp(texel * classicTintFactor(tint), glm::vec4(0.0f), glm::vec4(1.0f));
}

// A held button reads darker.
inline glm::vec4 pressedColour(const glm::vec4& c) {
    return {c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, c.a};
}

// Dark ink on light faces, white on dark ones.
inline bool isLightColour(const glm::vec4& c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b > 0.55f;
}

// Screen rectangles have their origin at the bottom left, the 2D pass at the top left.
template <class R>
R flipToTopLeft(const R& r, float screenHeight) {
    R out = r;
    out.y = screenHeight - r.y - r.height;
    return out;
}

}  // namespace br
