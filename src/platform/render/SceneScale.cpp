/*
 * Turns the stored quality choice and the device's properties into the scale of the 3D scene.
 */
#include "platform/render/SceneScale.h"

#include <algorithm>
#include <cmath>

#include "platform/store/PrefsStore.h"

namespace br::scenescale {

std::string choice(const PrefsStore& prefs) {
    const std::string v = prefs.getString(kKey);
    for (const char* c : kChoices)
        if (v == c) return v;
    return kChoices[0];
}

float forChoice(const std::string& choice, int width, int height, const Device& device) {
    if (choice == "Sharp") return 1.0f;
    if (choice == "Medium") return 0.75f;
    if (choice == "Fast") return 0.5f;
    // Raising both sides to at least 1 keeps the divisions below from dividing by zero.
    const float pixels = static_cast<float>(std::max(width, 1)) * static_cast<float>(std::max(height, 1));
    float scale = 1.0f;
    if (device.browser) {
        // The root is taken because the scale applies to both sides: 3000 x 2000 is 6 Mpx, and
        // sqrt(1.5 / 6) = 0.5 gives 1500 x 1000.
        scale = std::min(scale, std::sqrt(kBrowserPixels / pixels));
        if (device.pixelRatio > kBrowserMaxRatio)
            scale = std::min(scale, kBrowserMaxRatio / device.pixelRatio);
    } else if (device.softwareRenderer) {
        scale = std::min(scale, std::sqrt(kSoftwarePixels / pixels));
    }
    return std::clamp(scale, 0.25f, 1.0f);
}

bool isSoftwareRenderer(const std::string& name) {
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer", "swrast"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

}  // namespace br::scenescale
