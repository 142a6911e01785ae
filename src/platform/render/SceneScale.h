#pragma once
// How sharp the 3D scene is drawn: the player's choice, kept in the progress store under
// "Quality", and what "Auto" means on this device. The HUD and the menus are always drawn at the
// screen's full resolution; only the scene behind them is drawn smaller and stretched.
//
//   "Quality"   "Auto" (or missing), "Sharp" (every pixel), "Medium" (3/4 of the width and
//               height), "Fast" (half the width and height)
#include <array>
#include <string>

namespace br {

class PrefsStore;

namespace scenescale {

inline constexpr const char* kKey = "Quality";
inline constexpr std::array<const char*, 4> kChoices{"Auto", "Sharp", "Medium", "Fast"};
// Pixels of the scene "Auto" allows: a phone's browser draws at most about 1.5 Mpx, and at most
// twice its CSS pixels (a device pixel ratio of 3 gains little sharpness for its cost); a software
// renderer on a desktop keeps a 1280x800 window sharp and draws larger windows at that cost.
inline constexpr float kBrowserPixels = 1.5e6f, kBrowserMaxRatio = 2.0f;
inline constexpr float kSoftwarePixels = 1.1e6f;

struct Device {
    bool browser = false;
    bool softwareRenderer = false;  // llvmpipe, SwiftShader and the like
    float pixelRatio = 1;           // drawable pixels per window (CSS) pixel
};

// The stored choice, "Auto" for anything the game does not offer.
std::string choice(const PrefsStore& prefs);
// Share of the width and height of a `width` x `height` drawable the scene is drawn at (0.25 .. 1).
float forChoice(const std::string& choice, int width, int height, const Device& device);
// Whether an OpenGL renderer name is a software rasterizer.
bool isSoftwareRenderer(const std::string& rendererName);

}  // namespace scenescale
}  // namespace br
