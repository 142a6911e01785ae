#pragma once
// Paints a texture's picture from its recipe, the texture's `draw` json: {"kind": KIND, ...}.
// Every kind is listed in docs/textures.md. An unknown kind (or none) paints a neutral panel.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/picture/Canvas.h"
#include "platform/render/Render.h"

namespace br {

// A canvas of the texture's design size at `scale` pixels per design pixel, painted.
Canvas paintTexture(const Texture& texture, float scale = 1.0f);
void paintRecipe(Canvas& c, const nlohmann::json& draw);

using PictureFn = std::function<void(Canvas&, const nlohmann::json&)>;
// Kinds, by the area of the game that adds them (TexturePainter.cpp, HudPictures.cpp,
// CardPictures.cpp register theirs at start-up).
void registerPictureKind(const std::string& kind, PictureFn fn);
bool isPictureKind(const std::string& kind);

// Recipe values: colours as "#RRGGBB(AA)" or [r, g, b(, a)]; numbers; texts.
glm::vec4 recipeColour(const nlohmann::json& draw, const char* key, glm::vec4 fallback);
float recipeNumber(const nlohmann::json& draw, const char* key, float fallback);
std::string recipeText(const nlohmann::json& draw, const char* key, const std::string& fallback = "");
bool recipeFlag(const nlohmann::json& draw, const char* key, bool fallback);

// Shared pieces of the flat style.
void paintPanel(Canvas& c, Box b, float radius, glm::vec4 fill, glm::vec4 stroke, float strokeWidth,
                bool shadow);
// A raised button face: the colour, a darker lip below and a soft highlight above.
void paintButtonFace(Canvas& c, Box b, float radius, glm::vec4 fill);

}  // namespace br
