#include "platform/window/GpuTextureCache.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/content/picture/Canvas.h"
#include "platform/content/picture/IconPainter.h"
#include "platform/content/picture/TexturePainter.h"

namespace br {

namespace {

// A screen picture this large (the launch picture is 4 MB) is dropped after this long unseen.
constexpr size_t kLargePicture = 1 << 20;
constexpr auto kUnseenFor = std::chrono::seconds(2);

const std::array<float, 256>& srgbToLinear() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const float c = static_cast<float>(i) / 255.0f;
            t[static_cast<size_t>(i)] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
        }
        return t;
    }();
    return table;
}

// Linear light in 4096 steps to sRGB bytes: finer than one byte step everywhere but the very darkest.
const std::array<uint8_t, 4097>& linearToSrgb() {
    static const std::array<uint8_t, 4097> table = [] {
        std::array<uint8_t, 4097> t{};
        for (int i = 0; i <= 4096; ++i) {
            const float l = static_cast<float>(i) / 4096.0f;
            const float c = l <= 0.0031308f ? l * 12.92f : 1.055f * std::pow(l, 1.0f / 2.4f) - 0.055f;
            t[static_cast<size_t>(i)] = static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
        }
        return t;
    }();
    return table;
}

}  // namespace

std::vector<uint8_t> GpuTextureCache::halveSrgb(const std::vector<uint8_t>& px, int w, int h, int& nw,
                                                int& nh) {
    nw = std::max(1, w / 2);
    nh = std::max(1, h / 2);
    const auto& toLinear = srgbToLinear();
    const auto& toSrgb = linearToSrgb();
    std::vector<uint8_t> out(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4);
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
            const int xs[2] = {std::min(2 * x, w - 1), std::min(2 * x + 1, w - 1)};
            const int ys[2] = {std::min(2 * y, h - 1), std::min(2 * y + 1, h - 1)};
            float sum[3] = {0, 0, 0};
            int alpha = 0;
            for (int sy : ys)
                for (int sx : xs) {
                    const uint8_t* p =
                        &px[(static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)) * 4];
                    for (int k = 0; k < 3; ++k) sum[k] += toLinear[p[k]];
                    alpha += p[3];
                }
            uint8_t* d =
                &out[(static_cast<size_t>(y) * static_cast<size_t>(nw) + static_cast<size_t>(x)) * 4];
            for (int k = 0; k < 3; ++k)
                d[k] = toSrgb[static_cast<size_t>(std::lround(sum[k] * 0.25f * 4096.0f))];
            d[3] = static_cast<uint8_t>((alpha + 2) / 4);
        }
    return out;
}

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
        // The levels are made here: the driver makes them with a draw, and on a software renderer
        // the first such draw compiles its shader, stalling the first level frame for a good part
        // of a second.
        std::vector<uint8_t> px = c.straight();
        int w = c.pixelWidth(), h = c.pixelHeight();
        for (GLint level = 0;; ++level) {
            glTexImage2D(GL_TEXTURE_2D, level, GL_SRGB8_ALPHA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         px.data());
            if (w == 1 && h == 1) break;
            int nw = 0, nh = 0;
            px = halveSrgb(px, w, h, nw, nh);
            w = nw;
            h = nh;
        }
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

void GpuTextureCache::beginFrame(const std::string& scene) {
    // After a whole frame of a new scene, what it did not draw belonged to the scene before (the
    // launch picture to the launch): it goes now rather than sit through the next scene's peak.
    if (sceneSweepDue_) {
        sceneSweepDue_ = false;
        dropUnusedLarge(Clock::now(), true);
    }
    if (scene != sceneName_) {
        sceneName_ = scene;
        ++sceneSerial_;
        sceneSweepDue_ = true;
    }
}

void GpuTextureCache::dropUnusedLarge(Clock::time_point now, bool sceneChange) {
    lastSweep_ = now;
    for (auto it = screen_.begin(); it != screen_.end();) {
        const Entry& e = it->second;
        if (e.bytes >= kLargePicture &&
            (now - e.used > kUnseenFor || (sceneChange && e.scene != sceneSerial_))) {
            glDeleteTextures(1, &it->second.id);
            it = screen_.erase(it);
        } else {
            ++it;
        }
    }
}

GLuint GpuTextureCache::screenTexture(const TextureHandle& t, float scale) {
    if (!t) return white_;
    const auto now = Clock::now();
    if (now - lastSweep_ > std::chrono::seconds(1)) dropUnusedLarge(now);
    const float step = scaleStep(scale);
    auto it = screen_.find(t.get());
    if (it != screen_.end()) {
        it->second.used = now;
        it->second.scene = sceneSerial_;
        if (it->second.owner.lock().get() == t.get() && it->second.scale >= step) return it->second.id;
    }
    return keepScreen(t, step, paintScreenPicture(*t, step), now);
}

Canvas GpuTextureCache::paintScreenPicture(const Texture& t, float scale) {
    // Very large pictures at large scales would take a long time to paint: cap the pixel count.
    float s = scaleStep(scale);
    while (s > 0.5f && static_cast<float>(t.width) * static_cast<float>(t.height) * s * s > 4096.0f * 4096.0f)
        s *= 0.5f;
    return paintTexture(t, s);
}

void GpuTextureCache::adoptScreenPicture(const TextureHandle& t, float scale, const Canvas& painted) {
    if (t) keepScreen(t, scaleStep(scale), painted, Clock::now());
}

GLuint GpuTextureCache::keepScreen(const TextureHandle& t, float step, const Canvas& c,
                                   Clock::time_point now) {
    // What was kept for it before (stale, smaller, or another picture at a reused address) goes.
    if (auto it = screen_.find(t.get()); it != screen_.end()) glDeleteTextures(1, &it->second.id);
    const GLuint id = upload(c, false);
    const std::vector<uint8_t>& px = c.premultiplied();
    bool opaque = !px.empty();
    for (size_t i = 3; i < px.size() && opaque; i += 4) opaque = px[i] == 255;
    screen_[t.get()] = {t, id, step, px.size(), now, opaque, sceneSerial_};
    return id;
}

bool GpuTextureCache::screenTextureOpaque(const TextureHandle& t, float scale) {
    if (!t) return true;  // drawn in plain white
    screenTexture(t, scale);
    const auto it = screen_.find(t.get());
    return it != screen_.end() && it->second.opaque;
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
    scene_[t.get()] = {t, id, s, 0, {}};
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
