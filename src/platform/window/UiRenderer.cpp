/*
 * Draws the engine's screen textures and UI elements into the sprite batch. Both drawing functions
 * take rectangles with a bottom-left origin, flip them for the 2D pass and send pictures through
 * drawPicture, which resolves mirroring and gets the texture from the cache.
 * screenTexturesCoverScreen draws nothing; it applies the same tint and scale rules to tell
 * whether a single picture hides everything behind it. No state is kept here, and the caller opens
 * and closes the batch.
 */
#include "platform/window/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/content/picture/Palette.h"
#include "platform/core/Engine.h"
#include "platform/window/GpuTextureCache.h"
#include "platform/window/SpriteBatch.h"
#include "platform/window/TextDrawer.h"
#include "platform/window/TintMath.h"

namespace br {

namespace {

// A rectangle with negative extent shows its picture mirrored: the rectangle with positive extent
// and the picture's corners swapped in `uv`.
Rect unmirrored(Rect r, glm::vec4& uv) {
    // x = 100 with width -40 becomes x = 60 with width 40, the left and right texture coordinates
    // swapped.
    if (r.width < 0) {
        r.x += r.width;
        r.width = -r.width;
        std::swap(uv.x, uv.z);
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
        std::swap(uv.y, uv.w);
    }
    return r;
}

// `turnDegrees` turns the picture about its centre, counter-clockwise.
void drawPicture(SpriteBatch& batch, GpuTextureCache& textures, const TextureHandle& tex, Rect r,
                 glm::vec4 colour, float turnDegrees = 0.0f) {
    glm::vec4 uv{0, 0, 1, 1};
    r = unmirrored(r, uv);
    // Tested after the mirroring is resolved, or each mirrored picture would be dropped as too
    // small.
    if (r.width < 0.5f || r.height < 0.5f) return;
    batch.image(textures.screenTexture(tex, pictureScale(tex, r)), r, turnDegrees, colour, uv);
}

// Looks at the object itself and its active direct children; text nested deeper doesn't count.
// drawButton places the icon by it.
bool hasLabel(const GameObject& o) {
    if (o.getComponent<UIText>()) return true;
    for (auto& c : o.children())
        if (c->activeInHierarchy() && c->getComponent<UIText>()) return true;
    return false;
}

void drawButton(const UIButton& b, const Rect& r, float s, SpriteBatch& batch, GpuTextureCache& textures) {
    glm::vec4 c = b.color;
    // A disabled button is pulled towards grey and faded: a channel of 1 becomes 0.8, and 0
    // becomes 0.2.
    if (!b.interactable) c = {c.r * 0.6f + 0.2f, c.g * 0.6f + 0.2f, c.b * 0.6f + 0.2f, c.a * 0.6f};
    const TextureHandle tex = b.pressed && b.pressedTexture ? b.pressedTexture : b.texture;
    if (tex) {
        // A button with a picture takes only the alpha of its colour; the picture keeps its own
        // hues.
        glm::vec4 tint{1, 1, 1, c.a};
        // Darkening stands in for a pressed picture, and is skipped when there is one.
        if (b.pressed && !b.pressedTexture) tint = pressedColour(tint);
        drawPicture(batch, textures, tex, r, tint);
    } else {
        const glm::vec4 face = b.pressed ? pressedColour(c) : c;
        const float radius = std::min(r.height * 0.5f, 48.0f * s);
        // A button 100 high gets a lip of 7: the shadow lies 10.5 lower, and a pressed face moves
        // down 4.2. Shadow, lip and face are drawn in that order, each over the last.
        const float lip = std::max(2.0f, r.height * 0.07f);
        batch.roundRect({r.x, r.y + lip * 1.5f, r.width, r.height}, radius,
                        {0.06f, 0.08f, 0.12f, 0.3f * face.a}, lip * 2);
        if (!b.pressed)
            batch.roundRect({r.x, r.y + lip, r.width, r.height}, radius,
                            palette::withAlpha(palette::shade(face, 0.7f), face.a));
        batch.roundRect({r.x, r.y + (b.pressed ? lip * 0.6f : 0.0f), r.width, r.height}, radius, face);
    }
    if (!b.icon.empty()) {
        // The face's colour is not known for a picture, so it counts as light.
        const bool light = tex ? true : isLightColour(c);
        const glm::vec4 ink = light ? palette::kButtonText : palette::kWhite;
        const float size = std::min(r.height, r.width) * 0.6f;
        const int px = static_cast<int>(std::ceil(size));
        Rect ir{0, 0, size, size};
        ir.y = r.y + (r.height - size) * 0.5f;
        // On a 200 x 60 button the icon is 36 wide and starts 15 from the left beside a label, or
        // 82 when alone.
        ir.x = hasLabel(b.gameObject()) ? r.x + r.height * 0.25f : r.x + (r.width - size) * 0.5f;
        batch.image(textures.icon(b.icon, ink, px), ir, {1, 1, 1, c.a});
    }
}

}  // namespace

// The larger of the two ratios: a 100 x 50 picture on 200 x 200 gives 4, not 2. Mirrored
// rectangles count by their absolute size, and an empty picture doesn't divide by zero. tex must
// not be null.
float pictureScale(const TextureHandle& tex, const Rect& r) {
    return std::max(std::fabs(r.width) / static_cast<float>(std::max(1, tex->width)),
                    std::fabs(r.height) / static_cast<float>(std::max(1, tex->height)));
}

void drawScreenTextures(const Engine& engine, SpriteBatch& batch, GpuTextureCache& textures) {
    // Pictures of equal depth keep the engine's order, as the sort is stable.
    std::vector<ScreenTexture*> list;
    for (ScreenTexture* t : engine.activeComponents<ScreenTexture>())
        if (t->enabled && t->texture) list.push_back(t);
    // Higher z lies in front.
    std::stable_sort(list.begin(), list.end(),
                     [](const ScreenTexture* a, const ScreenTexture* b) { return a->depth() < b->depth(); });
    const float H = static_cast<float>(engine.screenHeight());
    for (const ScreenTexture* t : list) {
        Rect r = t->screenRect();
        // Holds for negative heights too: on a screen 100 high, y = 10 with height -4 becomes y =
        // 94, which drawPicture turns into 90 to 94.
        r.y = H - r.y - r.height;
        drawPicture(batch, textures, t->texture, r, classicTintFactor(t->color));
    }
}

// One picture has to cover the screen alone; several that cover it together give false.
bool screenTexturesCoverScreen(const Engine& engine, GpuTextureCache& textures) {
    const float W = static_cast<float>(engine.screenWidth()), H = static_cast<float>(engine.screenHeight());
    for (const ScreenTexture* t : engine.activeComponents<ScreenTexture>()) {
        // The factor doubles the tint, so a tint alpha of 0.5 already counts as full.
        if (!t->enabled || !t->texture || classicTintFactor(t->color).a < 1.0f) continue;
        glm::vec4 uv{0, 0, 1, 1};
        // No flip is needed: a rectangle covering the whole screen does so from either origin.
        const Rect r = unmirrored(t->screenRect(), uv);
        if (r.x > 0 || r.y > 0 || r.x + r.width < W || r.y + r.height < H) continue;
        if (textures.screenTextureOpaque(t->texture, pictureScale(t->texture, r))) return true;
    }
    return false;
}

void drawUiElements(const Engine& engine, SpriteBatch& batch, GpuTextureCache& textures, TextDrawer& text,
                    int lowest, int highest) {
    const float H = static_cast<float>(engine.screenHeight());
    const float s = pageScale();
    for (UIElement* e : uiElementsInDrawOrder(engine, lowest, highest)) {
        if (auto* img = dynamic_cast<UIImage*>(e)) {
            const Rect r = flipToTopLeft(img->screenRect(), H);
            // A picture turns with its object about the screen's normal (a steering wheel, a needle).
            if (img->texture)
                drawPicture(batch, textures, img->texture, r, img->color,
                            e->gameObject().transform().eulerAngles().z);
            else
                batch.roundRect(r, img->cornerRadius * s, img->color);
        } else if (auto* b = dynamic_cast<UIButton*>(e)) {
            drawButton(*b, flipToTopLeft(b->screenRect(), H), s, batch, textures);
        } else if (auto* t = dynamic_cast<UIText*>(e)) {
            ScreenTextStyle st;
            st.size = t->screenFontSize();
            st.bold = t->bold;
            st.colour = t->color;
            st.align = parseTextAlign(t->align);
            // The outline is scaled to the page here, while screenFontSize is used as it comes.
            st.outline = t->outline * s;
            st.outlineColour = t->outlineColor;
            // The outline fades with its letters: 0.8 under a text alpha of 0.5 gives 0.4.
            st.outlineColour.a *= t->color.a;
            st.scale = t->drawScale();
            text.draw(batch, t->text, flipToTopLeft(t->layoutRect(), H), st);
        }
    }
}

}  // namespace br
