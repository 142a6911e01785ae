/*
 * Walks the GUI's commands in list order and turns them into rounded boxes, text and pictures for
 * the sprite batch. Pictures come from the texture cache, which is asked for them at the scale
 * they are about to be shown at. Nothing is kept here between calls.
 */
#include "platform/window/GuiRenderer.h"

#include <algorithm>

#include "platform/content/picture/Palette.h"
#include "platform/ui/Gui.h"
#include "platform/window/GpuTextureCache.h"
#include "platform/window/SpriteBatch.h"
#include "platform/window/TextDrawer.h"
#include "platform/window/TintMath.h"

namespace br {

namespace {

// Padding runs left, right, top, bottom: {10, 10, 100, 40} with {8, 8, 4, 4} gives {18, 14, 84,
// 32}. Too much padding leaves a size of 0.
Rect padded(const Rect& r, const glm::vec4& pad) {
    return {r.x + pad.x, r.y + pad.z, std::max(0.0f, r.width - pad.x - pad.y),
            std::max(0.0f, r.height - pad.z - pad.w)};
}

ScreenTextStyle textStyle(const GuiStyle& g, bool onPanel) {
    ScreenTextStyle s;
    s.size = static_cast<float>(g.fontSize);
    s.colour = g.textColor;
    s.align = parseTextAlign(g.align);
    s.bold = true;
    // Text always has a dark outline or a panel behind it.
    s.outline = onPanel ? 0.0f : std::max(1.5f, s.size * 0.07f);
    // The outline fades with its text: text of alpha 0.5 gets an outline of 0.45.
    s.outlineColour = {0.08f, 0.09f, 0.12f, 0.9f * g.textColor.a};
    return s;
}

void fitPicture(SpriteBatch& batch, GpuTextureCache& textures, const TextureHandle& t, const Rect& box,
                glm::vec4 tint) {
    if (!t || box.width <= 0 || box.height <= 0) return;
    // The smaller ratio keeps the whole picture inside: 200 x 100 in a 100 x 100 box gives k =
    // 0.5, drawn 100 x 50 with 25 free above and below.
    const float k = std::min(box.width / static_cast<float>(std::max(1, t->width)),
                             box.height / static_cast<float>(std::max(1, t->height)));
    const float w = static_cast<float>(t->width) * k, h = static_cast<float>(t->height) * k;
    batch.image(textures.screenTexture(t, k),
                {box.x + (box.width - w) * 0.5f, box.y + (box.height - h) * 0.5f, w, h}, tint);
}

}  // namespace

void drawGuiCommands(const Gui& gui, SpriteBatch& batch, GpuTextureCache& textures, TextDrawer& text) {
    for (const GuiCommand& c : gui.commands()) {
        switch (c.kind) {
            case GuiCommand::Kind::Label: {
                // A background of alpha 0.3 or less is still painted but counts as no panel, so
                // the text keeps its outline.
                const bool panel = c.style.background.a > 0.3f;
                if (c.style.background.a > 0)
                    batch.roundRect(c.rect, std::min(10.0f, c.rect.height * 0.3f), c.style.background);
                text.draw(batch, c.text, padded(c.rect, c.style.padding), textStyle(c.style, panel));
                break;
            }
            case GuiCommand::Kind::Button: {
                glm::vec4 bg = c.style.background.a > 0 ? c.style.background : palette::kPanel;
                if (c.held) bg = pressedColour(bg);
                const float radius = std::min(16.0f, c.rect.height * 0.5f);
                batch.roundRect({c.rect.x, c.rect.y + 3, c.rect.width, c.rect.height}, radius,
                                {0.06f, 0.08f, 0.12f, 0.3f * bg.a}, 4);
                batch.roundRect(c.rect, radius, bg);
                if (c.texture)
                    fitPicture(batch, textures, c.texture, padded(c.rect, c.style.padding),
                               c.held ? pressedColour(glm::vec4(1)) : glm::vec4(1));
                if (!c.text.empty())
                    text.draw(batch, c.text, padded(c.rect, c.style.padding),
                              textStyle(c.style, bg.a > 0.3f));
                break;
            }
            case GuiCommand::Kind::Texture:
                if (c.texture) {
                    // Stretched to the rectangle, unlike a button's picture; the larger ratio sets
                    // the scale asked for, so 100 x 100 shown as 200 x 50 asks for 2.
                    const float scale =
                        std::max(c.rect.width / static_cast<float>(std::max(1, c.texture->width)),
                                 c.rect.height / static_cast<float>(std::max(1, c.texture->height)));
                    batch.image(textures.screenTexture(c.texture, scale), c.rect, c.tint);
                }
                break;
        }
    }
}

}  // namespace br
