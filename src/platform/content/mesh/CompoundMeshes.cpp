/*
 * Builds each prop by placing primitives with a matrix and appending them to one MeshData in the
 * paint mode set just before. A builder first reads a few sizes and colours from the JSON, with a
 * default for what is missing, and derives many of its other measures from those, so that the
 * parts stay together when the prop is resized. Primitives are centred on their own origin, so a
 * part of height h that stands on the ground is placed at y = h / 2. Where two parts would share a
 * face, one is made slightly larger to stay visible.
 */
#include "platform/content/mesh/CompoundMeshes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/content/mesh/MeshPrimitives.h"
#include "platform/content/picture/Palette.h"
#include "platform/content/picture/TexturePainter.h"

namespace br::mesh {

namespace {

glm::mat4 at(glm::vec3 p) {
    return glm::translate(glm::mat4(1.0f), p);
}
// The rightmost factor acts first, so a part is rolled, then pitched, then yawed, and moved last.
// Cylinders stand along y: a roll of 90 lays one along x, as the wheels need, and a pitch of 90
// lays it along z, as for the round sign.
glm::mat4 at(glm::vec3 p, float yawDeg, float pitchDeg = 0, float rollDeg = 0) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
    m = glm::rotate(m, glm::radians(yawDeg), {0, 1, 0});
    m = glm::rotate(m, glm::radians(pitchDeg), {1, 0, 0});
    return glm::rotate(m, glm::radians(rollDeg), {0, 0, 1});
}

// The mode must be set before the append, because appendPainted() gives the part the mesh's
// current colour. It stays set afterwards, so code that adds faces directly has to set its own.
void tinted(MeshData& m, const MeshData& part, const glm::mat4& t) {
    m.setTinted();
    m.appendPainted(part, t);
}
void fixed(MeshData& m, const MeshData& part, const glm::mat4& t, glm::vec4 c) {
    m.setFixed(c);
    m.appendPainted(part, t);
}
void glow(MeshData& m, const MeshData& part, const glm::mat4& t, glm::vec4 c) {
    m.setGlow(c);
    m.appendPainted(part, t);
}

float num(const nlohmann::json& j, const char* k, float d) {
    return recipeNumber(j, k, d);
}
// The size is taken whole or not at all: [2, 3] or one bad component gives d for all three. Good
// components are raised to at least 0.05, so [0, 3, 4] becomes [0.05, 3, 4].
glm::vec3 size3(const nlohmann::json& j, glm::vec3 d) {
    if (!j.contains("size") || !j["size"].is_array() || j["size"].size() != 3) return d;
    glm::vec3 s;
    for (int i = 0; i < 3; ++i) {
        const auto& v = j["size"][static_cast<size_t>(i)];
        if (!v.is_number() || !(std::fabs(v.get<double>()) <= 1e9)) return d;  // a float can hold it
        s[i] = std::max(0.05f, j["size"][static_cast<size_t>(i)].get<float>());
    }
    return s;
}

}  // namespace

MeshData person(const nlohmann::json& j) {
    const float H = std::max(0.3f, num(j, "height", 1.75f));
    // The figure is laid out for a height of 1.75, and k scales every measure and offset below. A
    // height of 3.5 gives k = 2 and leg boxes 1.72 tall.
    const float k = H / 1.75f;
    const glm::vec4 skin = recipeColour(j, "skin", palette::kSkin);
    const glm::vec4 pants = recipeColour(j, "pants", palette::rgb(0x34495E));
    const glm::vec4 hair = recipeColour(j, "hair", palette::rgb(0x3B2A20));
    MeshData m;
    // Legs and shoes.
    for (float s : {-1.0f, 1.0f}) {
        // At k = 1 the legs run from 0.04 to 0.90, so they end inside the shoes (0 to 0.09) and
        // the torso (from 0.86) and leave no gap.
        fixed(m, roundedBox(glm::vec3(0.16f, 0.86f, 0.2f) * k, 0.05f * k, 1),
              at(glm::vec3(0.1f * s, 0.47f, 0) * k), pants);
        fixed(m, roundedBox(glm::vec3(0.17f, 0.09f, 0.28f) * k, 0.03f * k, 1),
              at(glm::vec3(0.1f * s, 0.045f, 0.04f) * k), palette::rgb(0x2B2B2B));
    }
    // Torso (the shirt) and arms.
    tinted(m, roundedBox(glm::vec3(0.44f, 0.6f, 0.26f) * k, 0.08f * k, 2), at(glm::vec3(0, 1.16f, 0) * k));
    for (float s : {-1.0f, 1.0f}) {
        // The roll changes sign with the side, so both arms lean outwards towards the hands.
        tinted(m, capsule(0.065f * k, 0.36f * k, 8), at(glm::vec3(0.28f * s, 1.26f, 0) * k, 0, 0, 8.0f * s));
        fixed(m, capsule(0.06f * k, 0.34f * k, 8), at(glm::vec3(0.3f * s, 0.95f, 0.0f) * k, 0, 0, 4.0f * s),
              skin);
    }
    // Neck, head, hair.
    fixed(m, cylinder(0.06f * k, 0.1f * k, 8), at(glm::vec3(0, 1.5f, 0) * k), skin);
    fixed(m, sphere(0.13f * k, 1), at(glm::vec3(0, 1.62f, 0.01f) * k), skin);
    // The scale acts before the move, so it flattens the hair about its own centre. Being wider
    // than the head, higher and further back, it covers the crown and leaves the face clear.
    fixed(m, sphere(0.135f * k, 1), glm::scale(at(glm::vec3(0, 1.67f, -0.02f) * k), {1.0f, 0.7f, 1.0f}),
          hair);
    return m;
}

MeshData tree(const nlohmann::json& j) {
    const float H = std::max(0.5f, num(j, "height", 5.0f));
    // Without a radius the crown follows the height: a height of 5 gives 1.8.
    const float R = std::max(0.2f, num(j, "radius", H * 0.36f));
    const glm::vec4 trunk = recipeColour(j, "trunk", palette::rgb(0x7A5534));
    const std::string style = recipeText(j, "style", "round");
    MeshData m;
    // Any style but "pine" gives the round tree.
    if (style == "pine") {
        fixed(m, cylinder(R * 0.12f, H * 0.3f, 6), at({0, H * 0.15f, 0}), trunk);
        for (int i = 0; i < 3; ++i) {
            const float t = static_cast<float>(i);
            // Each tier is narrower and shorter than the one below, and starts before that one
            // ends. With H = 5 the tiers start at 1.0, 2.1 and 3.2 and are 2.1, 1.85 and 1.6 tall,
            // so the top is at 4.8.
            const float r = R * (1.0f - 0.25f * t), h = H * (0.42f - 0.05f * t);
            tinted(m, cone(r, h, 8), at({0, H * (0.2f + 0.22f * t) + h * 0.5f, 0}, 22.0f * t));
        }
    } else {
        fixed(m, cone(R * 0.16f, H * 0.5f, 6, R * 0.1f), at({0, H * 0.25f, 0}), trunk);
        tinted(m, sphere(R, 1), glm::scale(at({0, H * 0.62f, 0}, 15), {1.0f, 0.95f, 1.0f}));
        // The smaller spheres sit on opposite sides, one high and one low, each with its own yaw
        // so that the facets do not line up. With H = 5 and R = 1.8 this one peaks at 3.9 + 1.12 =
        // 5.02, about the height asked for.
        tinted(m, sphere(R * 0.62f, 1), at({R * 0.45f, H * 0.78f, R * 0.2f}, 40));
        tinted(m, sphere(R * 0.55f, 1), at({-R * 0.4f, H * 0.5f, -R * 0.3f}, 70));
    }
    return m;
}

MeshData car(const nlohmann::json& j) {
    const glm::vec3 S = size3(j, {1.8f, 1.5f, 4.3f});
    const float w = S.x, h = S.y, l = S.z;
    // Wheels grow with the car up to a radius of 0.34: a height of 1.5 gives 0.33, while 2 would
    // give 0.44 and is held at 0.34.
    const float wheelR = std::min(h * 0.22f, 0.34f);
    const glm::vec4 glass = palette::rgb(0x2E3D4F), tyre = palette::kRubber;
    MeshData m;
    // Lower body and cabin.
    tinted(m, roundedBox({w, h * 0.42f, l}, h * 0.1f, 2), at({0, wheelR + h * 0.14f, 0}));
    // The glass band is wider than this cabin (0.88 w against 0.86 w) but shorter (0.46 l against
    // 0.52 l), so it shows at the sides while front and back keep the body's colour.
    tinted(m, roundedBox({w * 0.86f, h * 0.4f, l * 0.52f}, h * 0.1f, 2), at({0, h * 0.76f, -l * 0.04f}));
    // Glass band around the cabin.
    fixed(m, roundedBox({w * 0.88f, h * 0.24f, l * 0.46f}, h * 0.06f, 1), at({0, h * 0.76f, -l * 0.04f}),
          glass);
    // Wheels, lights, bumpers.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            fixed(m, cylinder(wheelR, w * 0.14f, 12), at({sx * w * 0.44f, wheelR, sz * l * 0.32f}, 0, 0, 90),
                  tyre);
            // The hub ends 0.52 w from the middle and the tyre 0.51 w. If they ended together,
            // their faces would flicker.
            fixed(m, cylinder(wheelR * 0.5f, w * 0.15f, 8),
                  at({sx * w * 0.445f, wheelR, sz * l * 0.32f}, 0, 0, 90), palette::kMetal);
        }
    for (float sx : {-1.0f, 1.0f}) {
        glow(m, box({w * 0.18f, h * 0.07f, 0.05f}), at({sx * w * 0.32f, wheelR + h * 0.2f, l * 0.5f}),
             palette::rgb(0xFFF3C4));
        glow(m, box({w * 0.18f, h * 0.07f, 0.05f}), at({sx * w * 0.32f, wheelR + h * 0.2f, -l * 0.5f}),
             palette::rgb(0xE04848));
    }
    fixed(m, box({w * 1.01f, h * 0.08f, l * 0.04f}), at({0, wheelR, l * 0.49f}), palette::rgb(0x44484F));
    fixed(m, box({w * 1.01f, h * 0.08f, l * 0.04f}), at({0, wheelR, -l * 0.49f}), palette::rgb(0x44484F));
    return m;
}

MeshData bus(const nlohmann::json& j) {
    const glm::vec3 S = size3(j, {2.55f, 3.1f, 12.0f});
    const float w = S.x, h = S.y, l = S.z;
    const float wheelR = std::min(0.5f, h * 0.17f);
    const glm::vec4 glass = palette::rgb(0x2E3D4F), tyre = palette::kRubber;
    const glm::vec4 stripe = recipeColour(j, "stripe", palette::kBusStripe);
    // The fraction is dropped before the clamp: 2.9 gives 2 doors, and 0 gives 1.
    const int doors = std::clamp(static_cast<int>(num(j, "doors", 2)), 1, 3);
    MeshData m;
    // The body starts below the wheel's centre, and the parts above are placed from floorY by
    // shares of bodyH. At the default size wheelR is 0.5, floorY 0.375 and bodyH 2.725.
    const float floorY = wheelR * 0.75f;
    const float bodyH = h - floorY;
    tinted(m, roundedBox({w, bodyH, l}, 0.18f, 2), at({0, floorY + bodyH * 0.5f, 0}));
    // Window band on both sides and the windscreen; a stripe below.
    fixed(m, box({w + 0.04f, bodyH * 0.34f, l * 0.8f}), at({0, floorY + bodyH * 0.66f, -l * 0.04f}), glass);
    fixed(m, box({w * 0.86f, bodyH * 0.55f, 0.06f}), at({0, floorY + bodyH * 0.56f, l * 0.5f}), glass);
    fixed(m, box({w * 0.8f, bodyH * 0.3f, 0.06f}), at({0, floorY + bodyH * 0.68f, -l * 0.5f}), glass);
    // One box through the whole body makes the stripe on both sides, standing out 0.015 on each.
    fixed(m, box({w + 0.03f, bodyH * 0.07f, l * 0.96f}), at({0, floorY + bodyH * 0.4f, 0}), stripe);
    // Route sign above the windscreen.
    glow(m, box({w * 0.6f, bodyH * 0.08f, 0.04f}), at({0, floorY + bodyH * 0.9f, l * 0.505f}),
         palette::rgb(0xFFB347));
    // Doors on the right (+x) side, front and middle (and rear).
    for (int d = 0; d < doors; ++d) {
        // The second door moves with the count. For l = 12, two doors are at 4.56 and -0.6, three
        // at 4.56, 0.24 and -3.6.
        const float z = d == 0 ? l * 0.38f : d == 1 ? (doors == 2 ? -l * 0.05f : l * 0.02f) : -l * 0.3f;
        fixed(m, box({0.06f, bodyH * 0.85f, 1.2f}), at({w * 0.5f + 0.01f, floorY + bodyH * 0.45f, z}), glass);
        // The dark strip stands 0.055 out from the body and the glass 0.04, so the split down the
        // door's middle stays in view.
        fixed(m, box({0.07f, bodyH * 0.85f, 0.06f}), at({w * 0.5f + 0.02f, floorY + bodyH * 0.45f, z}),
              palette::rgb(0x22262C));
    }
    // Wheels: front axle and rear axle.
    for (float sx : {-1.0f, 1.0f})
        for (float z : {l * 0.3f, -l * 0.25f}) {
            // No wheel arch is cut: the wheel sits inside the body, with the tyre 0.04 outside it
            // and the hub 0.06.
            fixed(m, cylinder(wheelR, 0.32f, 14), at({sx * (w * 0.5f - 0.12f), wheelR, z}, 0, 0, 90), tyre);
            fixed(m, cylinder(wheelR * 0.55f, 0.34f, 8), at({sx * (w * 0.5f - 0.11f), wheelR, z}, 0, 0, 90),
                  palette::kMetal);
        }
    // Lights and bumpers.
    for (float sx : {-1.0f, 1.0f}) {
        glow(m, box({0.35f, 0.18f, 0.05f}), at({sx * w * 0.36f, floorY + 0.45f, l * 0.5f}),
             palette::rgb(0xFFF3C4));
        glow(m, box({0.25f, 0.35f, 0.05f}), at({sx * w * 0.4f, floorY + 0.6f, -l * 0.5f}),
             palette::rgb(0xE04848));
    }
    fixed(m, box({w * 1.01f, 0.3f, 0.12f}), at({0, floorY + 0.15f, l * 0.5f}), palette::rgb(0x44484F));
    fixed(m, box({w * 1.01f, 0.3f, 0.12f}), at({0, floorY + 0.15f, -l * 0.5f}), palette::rgb(0x44484F));
    return m;
}

MeshData house(const nlohmann::json& j) {
    const glm::vec3 S = size3(j, {8.0f, 6.0f, 8.0f});
    // Without "floors", a floor is about 3 high: a height of 6 gives 2, and 7.6 gives 3. The
    // default roof below follows from this count.
    const int floors =
        std::clamp(static_cast<int>(num(j, "floors", std::max(1.0f, std::round(S.y / 3.0f)))), 1, 30);
    const std::string roof = recipeText(j, "roof", floors > 2 ? "flat" : "gable");
    const glm::vec4 roofColour = recipeColour(j, "roofColor", palette::rgb(0x9A4E3E));
    const bool lit = recipeFlag(j, "lit", false);
    // "detail": "low" is the house seen from afar (windows flat on the wall).
    const bool far = recipeText(j, "detail", "full") == "low";
    MeshData m;
    tinted(m, box(S), at({0, S.y * 0.5f, 0}));
    // Windows in rows on all four sides.
    const float fh = S.y / static_cast<float>(floors);
    for (int f = 0; f < floors; ++f) {
        const float y = fh * (static_cast<float>(f) + 0.55f);
        for (int side = 0; side < 4; ++side) {
            // Sides 0 and 1 face +z and -z and run along x; sides 2 and 3 face +x and -x and run
            // along z.
            const bool alongX = side < 2;
            const float span = alongX ? S.x : S.z;
            // One window for each full 2.6 of wall, and at least one on a narrow wall: a span of 8
            // gives 3.
            const int count = std::max(1, static_cast<int>(span / 2.6f));
            for (int i = 0; i < count; ++i) {
                // The wall is cut into equal slots, and t is a slot's centre as a share of the
                // span, measured from the middle. Three windows get -1/3, 0 and 1/3, which on a
                // span of 8 is -2.67, 0 and 2.67.
                const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(count) - 0.5f;
                glm::vec3 p, s;
                if (alongX) {
                    p = {t * span, y, (side == 0 ? 1.0f : -1.0f) * (S.z * 0.5f + 0.02f)};
                    s = {1.1f, fh * 0.42f, 0.06f};
                } else {
                    p = {(side == 2 ? 1.0f : -1.0f) * (S.x * 0.5f + 0.02f), y, t * span};
                    s = {0.06f, fh * 0.42f, 1.1f};
                }
                // The ground floor's middle window on the front is the door.
                if (f == 0 && side == 0 && i == count / 2) {
                    // The door takes only x and z from the window it replaces. Its y is half its
                    // own height, so it stands on the ground whatever the floor height.
                    fixed(m, box({1.2f, 2.1f, 0.08f}), at({p.x, 1.05f, p.z}), palette::rgb(0x6B4A35));
                    continue;
                }
                // The pattern is computed, not random, so a recipe gives the same house each time.
                // On the front's ground floor, i = 0, 1, 2 give remainders 0, 1, 2, and remainder
                // 0 stays dark.
                const bool on = lit && ((i * 7 + f * 3 + side) % 3 != 0);
                if (far) {
                    // Only the face that looks out: a window's thin sides vanish at a distance.
                    if (on)
                        m.setGlow(palette::kWindowLit);
                    else
                        m.setFixed(palette::kWindow);
                    const glm::vec3 out =
                        alongX ? glm::vec3(0, 0, side == 0 ? 1 : -1) : glm::vec3(side == 2 ? 1 : -1, 0, 0);
                    // Half the window's thickness of 0.06 is added, so the flat window lies where
                    // the full one has its outer face, 0.05 from the wall.
                    const glm::vec3 c = p + out * 0.03f, h = s * 0.5f;
                    const glm::vec3 across = alongX ? glm::vec3(h.x, 0, 0) : glm::vec3(0, 0, h.z);
                    const glm::vec3 up{0, h.y, 0};
                    // The corner order runs the other way round on opposite walls; quad() sets the
                    // winding from out, so both face outwards.
                    m.quad(c - across - up, c + across - up, c + across + up, c - across + up, out);
                } else if (on) {
                    glow(m, box(s), at(p), palette::kWindowLit);
                } else {
                    fixed(m, box(s), at(p), palette::kWindow);
                }
            }
        }
    }
    if (roof == "gable") {
        // The ridge runs along z at x = 0 and rises by 0.35 of the shorter side: 2.8 for a house 8
        // by 8.
        const float rh = std::min(S.x, S.z) * 0.35f;
        m.setFixed(roofColour);
        const float hx = S.x * 0.5f + 0.3f, hz = S.z * 0.5f + 0.3f, y = S.y;
        const glm::vec3 a{-hx, y, -hz}, b{hx, y, -hz}, c{hx, y, hz}, d{-hx, y, hz};
        const glm::vec3 r0{0, y + rh, -hz}, r1{0, y + rh, hz};
        m.quad(a, d, r1, r0, {-1, 1, 0});
        m.quad(b, r0, r1, c, {1, 1, 0});
        // The gable ends are wall, so the roof's colour must be switched off here. They use the
        // wall's own half sizes, without the 0.3 overhang of the slopes.
        m.setTinted();
        m.tri({-S.x * 0.5f, y, -S.z * 0.5f}, {S.x * 0.5f, y, -S.z * 0.5f}, {0, y + rh, -S.z * 0.5f},
              {0, 0, -1});
        m.tri({-S.x * 0.5f, y, S.z * 0.5f}, {S.x * 0.5f, y, S.z * 0.5f}, {0, y + rh, S.z * 0.5f}, {0, 0, 1});
    } else {
        fixed(m, box({S.x + 0.3f, 0.3f, S.z + 0.3f}), at({0, S.y + 0.15f, 0}), palette::kBuildingGrey);
    }
    return m;
}

MeshData streetLight(const nlohmann::json& j) {
    const float H = std::max(1.0f, num(j, "height", 6.0f));
    MeshData m;
    tinted(m, cylinder(0.09f, H, 8), at({0, H * 0.5f, 0}));
    // The arm runs from z = -0.1, just behind the pole, to 1.3, inside the head.
    tinted(m, box({0.12f, 0.12f, 1.4f}), at({0, H - 0.05f, 0.6f}));
    // "detail": "low" is the lamp seen from afar (a plain head).
    if (recipeText(j, "detail", "full") == "low")
        tinted(m, box({0.4f, 0.16f, 0.7f}), at({0, H - 0.12f, 1.25f}));
    else
        tinted(m, roundedBox({0.4f, 0.16f, 0.7f}, 0.05f, 1), at({0, H - 0.12f, 1.25f}));
    // The lamp's top is 0.01 inside the head, and the other 0.03 hangs below it.
    glow(m, box({0.3f, 0.04f, 0.55f}), at({0, H - 0.21f, 1.25f}), palette::kStreetLight);
    fixed(m, cylinder(0.16f, 0.4f, 8), at({0, 0.2f, 0}), palette::rgb(0x5A6270));
    return m;
}

MeshData busShelter(const nlohmann::json& j) {
    const glm::vec3 S = size3(j, {4.0f, 2.5f, 1.5f});
    MeshData m;
    // Roof, back glass, posts, bench, sign pole with a round sign.
    tinted(m, roundedBox({S.x + 0.2f, 0.12f, S.z + 0.2f}, 0.04f, 1), at({0, S.y, 0}));
    // The posts end at S.y, halfway through the roof's thickness, which hides their tops.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            tinted(m, box({0.08f, S.y, 0.08f}), at({sx * S.x * 0.48f, S.y * 0.5f, sz * S.z * 0.45f}));
    fixed(m, box({S.x * 0.94f, S.y * 0.75f, 0.04f}), at({0, S.y * 0.5f, -S.z * 0.45f}),
          palette::rgb(0xA9CFE0, 1.0f));
    fixed(m, box({S.x * 0.7f, 0.08f, 0.4f}), at({0, 0.48f, -S.z * 0.25f}), palette::kBoardwalk);
    // The pole stands 0.6 beyond the shelter's end. Its height is fixed, so a taller shelter does
    // not raise the sign.
    fixed(m, cylinder(0.05f, 2.8f, 6), at({S.x * 0.5f + 0.6f, 1.4f, S.z * 0.45f}), palette::kMetal);
    fixed(m, cylinder(0.3f, 0.05f, 12), at({S.x * 0.5f + 0.6f, 2.65f, S.z * 0.45f}, 0, 90),
          palette::kBusStripe);
    // The glowing disc is smaller but 0.01 thicker than the sign, so it shows on both faces.
    glow(m, cylinder(0.2f, 0.06f, 12), at({S.x * 0.5f + 0.6f, 2.65f, S.z * 0.45f}, 0, 90), palette::kButton);
    return m;
}

// "bands": white reflective bands round the body (1 or 2).
MeshData trafficCone(const nlohmann::json& j) {
    const float H = std::max(0.2f, num(j, "height", 0.7f));
    const int bands = std::clamp(static_cast<int>(num(j, "bands", 1.0f)), 1, 2);
    MeshData m;
    fixed(m, box({H * 0.6f, H * 0.05f, H * 0.6f}), at({0, H * 0.025f, 0}), palette::rgb(0x2B2B2B));
    const float R = H * 0.24f, top = H * 0.04f, tall = H * 0.95f;
    // The body starts halfway up the base slab, at 0.025 H, and ends at 0.975 H.
    tinted(m, cone(R, tall, 12, top), at({0, H * 0.5f, 0}));
    // A band is a slightly wider slice of the body: centred at height y (share of the body), h tall.
    auto band = [&](float y, float h) {
        // The body's radius falls evenly from R at share 0 to top at share 1, and 0.006 H more
        // keeps the band outside it. For H = 0.7 the single band goes from 0.118 at its lower edge
        // to 0.100 at its upper.
        const float r0 = R + (top - R) * (y - h / 2) + H * 0.006f,
                    r1 = R + (top - R) * (y + h / 2) + H * 0.006f;
        // The band has the body's 12 sides, so their facets line up and it stands out evenly.
        fixed(m, cone(r0, tall * h, 12, r1), at({0, H * 0.025f + tall * y, 0}), palette::kWhite);
    };
    if (bands == 1) {
        band(0.45f, 0.13f);
    } else {
        band(0.36f, 0.1f);
        band(0.62f, 0.09f);
    }
    return m;
}

MeshData bush(const nlohmann::json& j) {
    const float R = std::max(0.2f, num(j, "radius", 1.0f));
    MeshData m;
    // All three spheres reach 0.2 R below the ground, here 0.6 R - 0.8 R, so the bush meets it in
    // a broad patch and not at points.
    tinted(m, sphere(R, 1), glm::scale(at({0, R * 0.6f, 0}), {1.2f, 0.8f, 1.0f}));
    tinted(m, sphere(R * 0.7f, 1), at({R * 0.7f, R * 0.5f, R * 0.2f}, 30));
    tinted(m, sphere(R * 0.65f, 1), at({-R * 0.7f, R * 0.45f, -R * 0.1f}, 60));
    return m;
}

}  // namespace br::mesh
