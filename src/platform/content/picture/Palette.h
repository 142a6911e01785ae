#pragma once
// The game's one palette (sRGB), so that pictures, HUD and meshes drawn by code match.
#include <string>

#include <glm/vec4.hpp>

namespace br::palette {

// "#RRGGBB" or "#RRGGBBAA" to straight-alpha sRGB in 0..1; `fallback` for anything else.
glm::vec4 hex(const std::string& text, glm::vec4 fallback = {1, 0, 1, 1});
constexpr glm::vec4 rgb(unsigned v, float a = 1.0f) {
    return {static_cast<float>((v >> 16) & 0xFF) / 255.0f, static_cast<float>((v >> 8) & 0xFF) / 255.0f,
            static_cast<float>(v & 0xFF) / 255.0f, a};
}

// Road
constexpr glm::vec4 kAsphalt = rgb(0x3C4048);
constexpr glm::vec4 kWhite = rgb(0xF2F2F2);
constexpr glm::vec4 kYellowLine = rgb(0xF2C94C);
constexpr glm::vec4 kCurb = rgb(0xB8B8B0);
// Green
constexpr glm::vec4 kGrass = rgb(0x7BBF5E);
constexpr glm::vec4 kTree = rgb(0x4E9A45);
constexpr glm::vec4 kHedge = rgb(0x2F6B3A);
// Town
constexpr glm::vec4 kBuildingCream = rgb(0xE8D8C4);
constexpr glm::vec4 kBuildingTerracotta = rgb(0xD98E73);
constexpr glm::vec4 kBuildingBlue = rgb(0x8FB8DE);
constexpr glm::vec4 kBuildingGrey = rgb(0xC9C2B8);
constexpr glm::vec4 kBuildingSand = rgb(0xF4E3B2);
constexpr glm::vec4 kWindow = rgb(0x5B6C80);
// Themes
constexpr glm::vec4 kSand = rgb(0xF0DDA8);
constexpr glm::vec4 kWater = rgb(0x4FB3D9);
constexpr glm::vec4 kBoardwalk = rgb(0xB98A5E);
constexpr glm::vec4 kHills = rgb(0xA7C957);
constexpr glm::vec4 kRock = rgb(0x9C8F80);
constexpr glm::vec4 kDirt = rgb(0xC8A57A);
constexpr glm::vec4 kNightSky = rgb(0x1B2340);
constexpr glm::vec4 kWindowLit = rgb(0xFFD37A);
constexpr glm::vec4 kStreetLight = rgb(0xFFE9A8);
// Buses
constexpr glm::vec4 kBusYellow = rgb(0xF2B33D);
constexpr glm::vec4 kBusRed = rgb(0xD94F4F);
constexpr glm::vec4 kBusBlue = rgb(0x3F7FBF);
constexpr glm::vec4 kBusGreen = rgb(0x4CAF7A);
constexpr glm::vec4 kBusWhite = rgb(0xE8E8E8);
constexpr glm::vec4 kBusStripe = rgb(0x2F4F6F);
// UI
constexpr glm::vec4 kPanel = rgb(0x1F2A3A, 0.85f);
constexpr glm::vec4 kButton = rgb(0xF2B33D);
constexpr glm::vec4 kButtonText = rgb(0x2B2B2B);
constexpr glm::vec4 kAccent = rgb(0x4FB3D9);
constexpr glm::vec4 kDanger = rgb(0xD94F4F);
constexpr glm::vec4 kMoney = rgb(0x4CAF50);
// Shading helpers of the flat style
constexpr glm::vec4 kInk = rgb(0x1A2230);     // outlines and dark text
constexpr glm::vec4 kRubber = rgb(0x2A2E35);  // pedals, tyres, the wheel rim
constexpr glm::vec4 kMetal = rgb(0x9AA3AD);   // pedal plates, spokes
constexpr glm::vec4 kSkin = rgb(0xE9B98F);
constexpr glm::vec4 kPaper = rgb(0xFBF6EC);  // cards

// Colour arithmetic in sRGB space, enough for flat shading of pictures.
glm::vec4 shade(glm::vec4 c, float factor);  // factor < 1 darker, > 1 lighter (toward white)
glm::vec4 withAlpha(glm::vec4 c, float a);

}  // namespace br::palette
