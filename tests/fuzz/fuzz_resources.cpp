// The resource readers and the picture painter on an arbitrary file. The first byte picks what the rest
// is: even, a textures file (each texture is then painted); odd, a materials file next to a small
// textures file it can name. A bad file must be one load error.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/content/picture/TexturePainter.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"

namespace {

// Pictures are painted at most this many pixels on their longer side, so that one input stays fast.
constexpr float kMaxPaintedSide = 192.0f;
constexpr size_t kMaxPainted = 8;

const char* kTextures = R"({
  "Panel": {"size": [64, 32], "draw": {"kind": "panel", "fill": "#3F7FBF"}},
  "Star": {"size": [48, 48], "draw": {"kind": "star", "filled": true}}
})";

void paintBounded(const br::Texture& t) {
    const float side = static_cast<float>(std::max({1, t.width, t.height}));
    br::paintTexture(t, std::min(1.0f, kMaxPaintedSide / side));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool materials = data[0] & 1;
    const auto assets = brfuzz::freshAssets("resources");
    const auto res = assets / "resources";
    if (materials) {
        brfuzz::writeFile(res / "textures.json", std::string(kTextures));
        brfuzz::writeFile(res / "materials_fuzz.json", data + 1, size - 1);
    } else {
        brfuzz::writeFile(res / "textures_fuzz.json", data + 1, size - 1);
    }
    // Materials find their textures through the engine's resources, as in the game.
    auto engine = brfuzz::engineOn(assets);
    br::Resources& resources = engine->resources();
    try {
        if (materials) {
            const nlohmann::json j =
                nlohmann::json::parse(data + 1, data + size, nullptr, /*allow_exceptions=*/false);
            if (j.is_object())
                for (auto& [name, m] : j.items())
                    if (auto mat = resources.material(name); mat && mat->mainTexture)
                        paintBounded(*mat->mainTexture);
        } else {
            size_t painted = 0;
            for (const std::string& name : resources.textureNames()) {
                if (painted++ == kMaxPainted) break;
                if (auto t = resources.texture(name)) paintBounded(*t);
            }
        }
    } catch (const br::LoadError&) {
        // The game's answer to a bad resource file: one line, and the file is not used.
    }
    return 0;
}
