#pragma once
// Flat glyph icons drawn into a square of a canvas: lock, star, play, pause, home, retry, next,
// prev, more, sound_on, sound_off, camera, help, fuel, bus, coin, check, close, heart.
#include <string>
#include <vector>

#include "platform/content/picture/Canvas.h"

namespace br {

const std::vector<std::string>& iconNames();
// Draws icon `name` centred at `centre`, `size` design units across, in `colour`. Unknown names
// draw a plain dot. `detail` is a second colour for inner parts (the coin's mark, the star's shine).
void paintIcon(Canvas& c, const std::string& name, glm::vec2 centre, float size, glm::vec4 colour,
               glm::vec4 detail = {0, 0, 0, 0});
// The five-pointed star outline as a polygon (used by icons and the star pictures).
std::vector<glm::vec2> starPoints(glm::vec2 centre, float outer, float inner);

}  // namespace br
