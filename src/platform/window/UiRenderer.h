#pragma once
// The engine's on-screen elements: screen textures (ordered by depth, classic tint), then UI
// images, buttons and texts in hierarchy order, laid out from the 1280 x 800 page.
#include <climits>

#include "platform/core/MathUtil.h"
#include "platform/render/Render.h"

namespace br {

class Engine;
class SpriteBatch;
class GpuTextureCache;
class TextDrawer;

// How many screen pixels one design pixel of a picture covers when it is drawn in `r`.
float pictureScale(const TextureHandle& tex, const Rect& r);
void drawScreenTextures(const Engine& engine, SpriteBatch& batch, GpuTextureCache& textures);
// True when one of the screen textures drawScreenTextures draws is opaque and covers the whole
// screen, so that nothing drawn before it would show.
bool screenTexturesCoverScreen(const Engine& engine, GpuTextureCache& textures);
// The UI elements of the layers from `lowest` to `highest`.
void drawUiElements(const Engine& engine, SpriteBatch& batch, GpuTextureCache& textures, TextDrawer& text,
                    int lowest, int highest);

}  // namespace br
