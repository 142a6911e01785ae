/*
 * Pixels travel from the bound framebuffer through a row flip and an alpha fill into a
 * FramePixels, which savePng writes as a four-channel PNG, reporting failure as text in its error
 * argument.
 */
#include "platform/window/Screenshot.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "platform/window/GlApi.h"

namespace br {

void flipRows(std::vector<uint8_t>& px, int w, int h) {
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> tmp(row);
    // Stopping at half the height leaves the middle row of an odd picture alone: with h = 5, rows
    // 0 and 4 swap, then 1 and 3.
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = px.data() + static_cast<size_t>(y) * row;
        uint8_t* b = px.data() + static_cast<size_t>(h - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

FramePixels readFramebuffer(int w, int h) {
    FramePixels f;
    f.width = w;
    f.height = h;
    f.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    // Rows are packed without padding, as the buffer size assumes; the setting stays in the GL
    // context afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    flipRows(f.rgba, w, h);
    // The window is opaque whatever alpha the passes left behind.
    for (size_t i = 3; i < f.rgba.size(); i += 4) f.rgba[i] = 255;
    return f;
}

bool savePng(const FramePixels& f, const std::string& path, std::string& error) {
    if (f.width <= 0 || f.height <= 0 || f.rgba.empty()) {
        error = "no frame was rendered";
        return false;
    }
    if (!stbi_write_png(path.c_str(), f.width, f.height, 4, f.rgba.data(), f.width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace br
