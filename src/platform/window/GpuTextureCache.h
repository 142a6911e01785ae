#pragma once
// Pictures painted on the CPU and uploaded once. Screen pictures are premultiplied RGBA, painted at
// the scale they are shown at (repainted only when shown larger than before); a large one (the launch
// picture) that has not been drawn for a while, or not in the first frame of a new scene, is let go
// and painted again if it is shown again.
// Scene textures are sRGB with mipmaps (made here) and repeat.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Render.h"
#include "platform/window/GlApi.h"

namespace br {

class Canvas;

class GpuTextureCache {
public:
    GpuTextureCache();
    ~GpuTextureCache();
    GpuTextureCache(const GpuTextureCache&) = delete;
    GpuTextureCache& operator=(const GpuTextureCache&) = delete;

    // For the 2D pass; `scale` is how many screen pixels one design pixel covers.
    GLuint screenTexture(const TextureHandle& t, float scale);
    // Whether that picture, painted as screenTexture paints it, covers every pixel it is drawn on.
    bool screenTextureOpaque(const TextureHandle& t, float scale);
    // The picture screenTexture(t, scale) would paint, painted on any thread (no OpenGL), to be
    // handed over with adoptScreenPicture: screenTexture at that scale then paints nothing.
    static Canvas paintScreenPicture(const Texture& t, float scale);
    void adoptScreenPicture(const TextureHandle& t, float scale, const Canvas& painted);
    // For materials.
    GLuint sceneTexture(const TextureHandle& t);
    // A code-drawn glyph (see IconPainter.h) of `px` pixels in one colour, for buttons.
    GLuint icon(const std::string& name, glm::vec4 colour, int px);
    // 1 x 1 white.
    GLuint white() const { return white_; }
    // Called before each frame is drawn with the name of the scene shown.
    void beginFrame(const std::string& scene);
    // Whether a screen picture of `t` is held (painted and not let go).
    bool holdsScreenPicture(const Texture* t) const { return screen_.count(t) != 0; }

    // Nearest paint scale step at or above `wanted` (0.5 .. 4).
    static float scaleStep(float wanted);

    // The next mipmap level of straight-alpha sRGB pixels: each pixel the mean of a 2 x 2 block
    // (colour in linear light, alpha as it is), sides halved and at least 1.
    static std::vector<uint8_t> halveSrgb(const std::vector<uint8_t>& px, int w, int h, int& nw, int& nh);

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        std::weak_ptr<const Texture> owner;
        GLuint id = 0;
        float scale = 0;
        size_t bytes = 0;
        Clock::time_point used{};
        bool opaque = false;
        unsigned scene = 0;  // the scene it was last drawn in (see sceneSerial_)
    };
    static GLuint upload(const Canvas& c, bool scene);
    GLuint keepScreen(const TextureHandle& t, float step, const Canvas& c, Clock::time_point now);
    // Lets go of large pictures unseen for a while, and with `sceneChange` those not drawn in this scene.
    void dropUnusedLarge(Clock::time_point now, bool sceneChange = false);
    Clock::time_point lastSweep_{};
    std::string sceneName_;
    unsigned sceneSerial_ = 0;    // counts the changes of scene
    bool sceneSweepDue_ = false;  // the new scene's first frame has been drawn: sweep before the next
    std::unordered_map<const Texture*, Entry> screen_, scene_;
    std::unordered_map<std::string, GLuint> icons_;
    GLuint white_ = 0;
};

}  // namespace br
