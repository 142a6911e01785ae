#pragma once
// Pictures painted on the CPU and uploaded once. Screen pictures are premultiplied RGBA, painted at
// the scale they are shown at (repainted only when shown larger than before); scene textures are
// sRGB with mipmaps and repeat.
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

#include "platform/Render.h"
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
    // For materials.
    GLuint sceneTexture(const TextureHandle& t);
    // A code-drawn glyph (see IconPainter.h) of `px` pixels in one colour, for buttons.
    GLuint icon(const std::string& name, glm::vec4 colour, int px);
    // 1 x 1 white.
    GLuint white() const { return white_; }

    // Nearest paint scale step at or above `wanted` (0.5 .. 4).
    static float scaleStep(float wanted);

private:
    struct Entry {
        std::weak_ptr<const Texture> owner;
        GLuint id = 0;
        float scale = 0;
    };
    static GLuint upload(const Canvas& c, bool scene);
    std::unordered_map<const Texture*, Entry> screen_, scene_;
    std::unordered_map<std::string, GLuint> icons_;
    GLuint white_ = 0;
};

}  // namespace br
