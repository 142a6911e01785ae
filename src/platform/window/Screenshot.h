#pragma once
// Reading back the window's frame and saving it as a PNG, right way up.
#include <cstdint>
#include <string>
#include <vector>

namespace br {

struct FramePixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // row 0 at the top
};

// The bound framebuffer's colour, flipped so that row 0 is the top of the picture.
FramePixels readFramebuffer(int width, int height);
// Rows from OpenGL (bottom first) to image order (top first), in place.
void flipRows(std::vector<uint8_t>& rgba, int width, int height);
bool savePng(const FramePixels& frame, const std::string& path, std::string& error);

}  // namespace br
