#include "platform/window/GpuTextureCache.h"

#include <cmath>

#include "platform/content/picture/Canvas.h"
#include "platform/content/picture/IconPainter.h"
#include "platform/content/picture/TexturePainter.h"

namespace br {

GpuTextureCache::GpuTextureCache() {
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GpuTextureCache::~GpuTextureCache() {
    for (auto* m : {&screen_, &scene_})
        for (auto& [k, e] : *m) glDeleteTextures(1, &e.id);
    for (auto& [k, id] : icons_) glDeleteTextures(1, &id);
    glDeleteTextures(1, &white_);
}

float GpuTextureCache::scaleStep(float wanted) {
    static const float steps[] = {0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f};
    for (float s : steps)
        if (s >= wanted - 1e-3f) return s;
    return 4.0f;
}

GLuint GpuTextureCache::upload(const Canvas& c, bool scene) {
    GLuint id;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (scene) {
        const auto px = c.straight();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, c.pixelWidth(), c.pixelHeight(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, px.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, c.pixelWidth(), c.pixelHeight(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, c.premultiplied().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return id;
}

GLuint GpuTextureCache::screenTexture(const TextureHandle& t, float scale) {
    if (!t) return white_;
    const float step = scaleStep(scale);
    auto it = screen_.find(t.get());
    if (it != screen_.end()) {
        if (it->second.owner.lock().get() == t.get() && it->second.scale >= step) return it->second.id;
        glDeleteTextures(1, &it->second.id);
        screen_.erase(it);
    }
    // Very large pictures at large scales would take a long time to paint: cap the pixel count.
    float s = step;
    while (s > 0.5f &&
           static_cast<float>(t->width) * static_cast<float>(t->height) * s * s > 4096.0f * 4096.0f)
        s *= 0.5f;
    const Canvas c = paintTexture(*t, s);
    const GLuint id = upload(c, false);
    screen_[t.get()] = {t, id, step};
    return id;
}

GLuint GpuTextureCache::sceneTexture(const TextureHandle& t) {
    if (!t) return 0;
    auto it = scene_.find(t.get());
    if (it != scene_.end()) {
        if (it->second.owner.lock().get() == t.get()) return it->second.id;
        glDeleteTextures(1, &it->second.id);
        scene_.erase(it);
    }
    // Scene pictures are painted at twice their size: they are seen up close on the road.
    const float s =
        static_cast<float>(t->width) * static_cast<float>(t->height) > 1024.0f * 1024.0f ? 1.0f : 2.0f;
    const GLuint id = upload(paintTexture(*t, s), true);
    scene_[t.get()] = {t, id, s};
    return id;
}

GLuint GpuTextureCache::icon(const std::string& name, glm::vec4 colour, int px) {
    px = std::clamp(px, 8, 512);
    // Round the size up so that a growing button does not repaint every frame.
    int size = 16;
    while (size < px) size *= 2;
    const std::string key = name + "|" + std::to_string(size) + "|" + std::to_string(colour.r) +
                            std::to_string(colour.g) + std::to_string(colour.b) + std::to_string(colour.a);
    auto it = icons_.find(key);
    if (it != icons_.end()) return it->second;
    Canvas c(static_cast<float>(size), static_cast<float>(size), 1.0f);
    paintIcon(c, name, {size * 0.5f, size * 0.5f}, static_cast<float>(size), colour);
    const GLuint id = upload(c, false);
    icons_[key] = id;
    return id;
}

}  // namespace br
