/*
 * Draws small symbols by name on a Canvas, composing each from a few strokes and filled shapes.
 * paintIcon picks the painter by comparing names and hands it the centre, the size and the
 * colours. Offsets, radii and stroke widths are fractions of the size, so a symbol keeps its
 * proportions at any scale; y runs down. Painters with inner parts draw the body first and the
 * details over it, so their order of calls matters. A detail colour with zero alpha makes them use
 * a darker shade of the main colour instead.
 */
#include "platform/content/picture/IconPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/content/picture/Palette.h"

namespace br {

namespace {

constexpr float kTau = 6.2831853f;

using Pts = std::vector<glm::vec2>;

// Points given in a unit square (-0.5..0.5) mapped into the icon's box.
Pts map(glm::vec2 c, float s, std::initializer_list<glm::vec2> unit) {
    Pts out;
    // With s = 100, the unit point {0.36, 0} lands 36 px to the right of the centre.
    for (auto& u : unit) out.push_back(c + u * s);
    return out;
}

// Turns any colour without positive alpha into plain zero, which the painters read as "no detail
// given".
glm::vec4 hole(glm::vec4 detail) {
    return detail.a > 0 ? detail : glm::vec4(0, 0, 0, 0);
}

void lock(Canvas& k, glm::vec2 c, float s, glm::vec4 col, glm::vec4 detail) {
    // The shackle's upper half runs from left over the top to right, ending at x = -0.2 and 0.2,
    // where the two legs take over.
    k.arc(c + glm::vec2(0, -0.12f) * s, 0.2f * s, 0.09f * s, kTau * 0.5f, kTau, col);
    // The legs reach down to 0.0 while the body's top is at -0.04, so the overlap leaves no gap
    // between them.
    k.line(c + glm::vec2(-0.2f, -0.12f) * s, c + glm::vec2(-0.2f, 0.0f) * s, 0.09f * s, col);
    k.line(c + glm::vec2(0.2f, -0.12f) * s, c + glm::vec2(0.2f, 0.0f) * s, 0.09f * s, col);
    k.roundRect(c.x - 0.32f * s, c.y - 0.04f * s, 0.64f * s, 0.48f * s, 0.08f * s, col);
    const glm::vec4 h = detail.a > 0 ? detail : palette::shade(col, 0.55f);
    k.circle(c + glm::vec2(0, 0.15f) * s, 0.07f * s, h);
    // The slot starts at 0.17, inside the round hole that reaches to 0.22, so both read as one
    // keyhole.
    k.line(c + glm::vec2(0, 0.17f) * s, c + glm::vec2(0, 0.3f) * s, 0.06f * s, h);
}

void play(Canvas& k, glm::vec2 c, float s, glm::vec4 col) {
    // The triangle's centroid is at x = -0.04, close to the icon's centre, although its bounding
    // box is shifted to the right.
    k.roundPolygon(map(c, s, {{-0.24f, -0.34f}, {0.36f, 0.0f}, {-0.24f, 0.34f}}), 0.05f * s, col);
}

void pause(Canvas& k, glm::vec2 c, float s, glm::vec4 col) {
    k.roundRect(c.x - 0.27f * s, c.y - 0.32f * s, 0.19f * s, 0.64f * s, 0.05f * s, col);
    k.roundRect(c.x + 0.08f * s, c.y - 0.32f * s, 0.19f * s, 0.64f * s, 0.05f * s, col);
}

void home(Canvas& k, glm::vec2 c, float s, glm::vec4 col, glm::vec4 detail) {
    // The walls' top corners at y = -0.08 lie under the roof's slope, which is at about -0.13
    // there, so they do not stick out.
    k.roundPolygon(map(c, s, {{-0.4f, -0.02f}, {0.0f, -0.4f}, {0.4f, -0.02f}}), 0.03f * s, col);
    k.rect(c.x - 0.28f * s, c.y - 0.08f * s, 0.56f * s, 0.44f * s, col);
    k.rect(c.x + 0.14f * s, c.y - 0.36f * s, 0.1f * s, 0.2f * s, col);
    k.roundRect(c.x - 0.08f * s, c.y + 0.1f * s, 0.16f * s, 0.26f * s, 0.03f * s,
                detail.a > 0 ? detail : palette::shade(col, 0.55f));
}

void retry(Canvas& k, glm::vec2 c, float s, glm::vec4 col) {
    // The arc covers 0.82 of a turn and leaves its gap at the top. The arrowhead sits on the arc's
    // start, so the angle a below must stay equal to the first angle here.
    k.arc(c, 0.28f * s, 0.1f * s, -kTau * 0.16f, kTau * 0.66f, col);
    const float a = -kTau * 0.16f;
    const glm::vec2 tip = c + 0.28f * s * glm::vec2(std::cos(a), std::sin(a));
    k.polygon({tip + glm::vec2(-0.2f, -0.1f) * s, tip + glm::vec2(0.12f, -0.16f) * s,
               tip + glm::vec2(0.04f, 0.16f) * s},
              col);
}

// dir is 1 for a chevron pointing right and -1 for left; it mirrors only the x offsets.
void chevron(Canvas& k, glm::vec2 c, float s, glm::vec4 col, float dir) {
    k.polyline({c + glm::vec2(-0.12f * dir, -0.3f) * s, c + glm::vec2(0.16f * dir, 0.0f) * s,
                c + glm::vec2(-0.12f * dir, 0.3f) * s},
               0.13f * s, col);
}

void more(Canvas& k, glm::vec2 c, float s, glm::vec4 col) {
    for (int i = -1; i <= 1; ++i)
        k.circle(c + glm::vec2(0.27f * static_cast<float>(i), 0) * s, 0.09f * s, col);
}

// Shared by both sound icons. It ends at x = 0.02, which leaves the right side free for the waves
// or the cross.
void speaker(Canvas& k, glm::vec2 c, float s, glm::vec4 col) {
    k.roundRect(c.x - 0.36f * s, c.y - 0.12f * s, 0.18f * s, 0.24f * s, 0.03f * s, col);
    k.polygon(map(c, s, {{-0.22f, -0.12f}, {0.02f, -0.32f}, {0.02f, 0.32f}, {-0.22f, 0.12f}}), col);
}

void soundOn(Canvas& k, glm::vec2 c, float s, glm::vec4 col) {
    speaker(k, c, s, col);
    // These angles are plain radians: 0.9 to either side of +x, about 52 degrees, so the waves
    // open to the right.
    k.arc(c + glm::vec2(0.04f, 0) * s, 0.16f * s, 0.07f * s, -0.9f, 0.9f, col);
    k.arc(c + glm::vec2(0.04f, 0) * s, 0.3f * s, 0.07f * s, -0.9f, 0.9f, col);
}

void soundOff(Canvas& k, glm::vec2 c, float s, glm::vec4 col) {
    speaker(k, c, s, col);
    k.line(c + glm::vec2(0.14f, -0.13f) * s, c + glm::vec2(0.4f, 0.13f) * s, 0.08f * s, col);
    k.line(c + glm::vec2(0.14f, 0.13f) * s, c + glm::vec2(0.4f, -0.13f) * s, 0.08f * s, col);
}

void camera(Canvas& k, glm::vec2 c, float s, glm::vec4 col, glm::vec4 detail) {
    k.roundRect(c.x - 0.4f * s, c.y - 0.2f * s, 0.8f * s, 0.5f * s, 0.09f * s, col);
    k.roundRect(c.x - 0.15f * s, c.y - 0.3f * s, 0.3f * s, 0.14f * s, 0.04f * s, col);
    const glm::vec4 d = detail.a > 0 ? detail : palette::shade(col, 0.45f);
    k.circle(c + glm::vec2(0, 0.05f) * s, 0.17f * s, d);
    // The smaller disc in the main colour leaves a lens ring 0.07 wide from the detail disc below
    // it.
    k.circle(c + glm::vec2(0, 0.05f) * s, 0.1f * s, col);
    k.circle(c + glm::vec2(0.28f, -0.1f) * s, 0.035f * s, d);
}

void help(Canvas& k, glm::vec2 c, float s, glm::vec4 col) {
    // The hook runs from the left over the top and 0.08 of a turn past the right, bending back
    // towards the stem.
    k.arc(c + glm::vec2(0, -0.12f) * s, 0.17f * s, 0.11f * s, kTau * 0.5f, kTau * 1.08f, col);
    k.line(c + glm::vec2(0.06f, 0.02f) * s, c + glm::vec2(0.0f, 0.1f) * s, 0.11f * s, col);
    k.circle(c + glm::vec2(0, 0.3f) * s, 0.07f * s, col);
}

void fuel(Canvas& k, glm::vec2 c, float s, glm::vec4 col, glm::vec4 detail) {
    k.roundRect(c.x - 0.3f * s, c.y - 0.36f * s, 0.4f * s, 0.72f * s, 0.06f * s, col);
    k.rect(c.x - 0.22f * s, c.y - 0.27f * s, 0.24f * s, 0.18f * s,
           detail.a > 0 ? detail : palette::shade(col, 0.5f));
    // The hose starts on the pump's right edge (-0.3 + 0.4 = 0.1), drops to 0.22 and climbs again
    // to the nozzle.
    k.polyline(
        {c + glm::vec2(0.1f, -0.1f) * s, c + glm::vec2(0.28f, -0.02f) * s, c + glm::vec2(0.28f, 0.22f) * s,
         c + glm::vec2(0.36f, 0.22f) * s, c + glm::vec2(0.36f, -0.2f) * s, c + glm::vec2(0.26f, -0.3f) * s},
        0.06f * s, col);
}

void bus(Canvas& k, glm::vec2 c, float s, glm::vec4 col, glm::vec4 detail) {
    const glm::vec4 d = detail.a > 0 ? detail : palette::shade(col, 0.45f);
    k.roundRect(c.x - 0.42f * s, c.y - 0.28f * s, 0.84f * s, 0.46f * s, 0.08f * s, col);
    // The windows start at -0.34, -0.14 and 0.06. The last ends at 0.22, leaving the same 0.04 gap
    // before the door as between windows.
    for (int i = 0; i < 3; ++i)
        k.roundRect(c.x + (-0.34f + 0.2f * static_cast<float>(i)) * s, c.y - 0.2f * s, 0.16f * s, 0.14f * s,
                    0.02f * s, d);
    k.roundRect(c.x + 0.26f * s, c.y - 0.2f * s, 0.1f * s, 0.3f * s, 0.02f * s, d);
    // The wheels reach down to 0.3, below the body's edge at 0.18; the hubs come last so that the
    // discs do not cover them.
    k.circle(c + glm::vec2(-0.22f, 0.2f) * s, 0.1f * s, col);
    k.circle(c + glm::vec2(0.22f, 0.2f) * s, 0.1f * s, col);
    k.circle(c + glm::vec2(-0.22f, 0.2f) * s, 0.04f * s, d);
    k.circle(c + glm::vec2(0.22f, 0.2f) * s, 0.04f * s, d);
}

void coin(Canvas& k, glm::vec2 c, float s, glm::vec4 col, glm::vec4 detail) {
    k.circle(c, 0.38f * s, col);
    const glm::vec4 d = detail.a > 0 ? detail : palette::shade(col, 0.7f);
    k.ring(c, 0.29f * s, 0.05f * s, d);
    // A dollar mark of two arcs and a bar.
    k.arc(c + glm::vec2(0, -0.07f) * s, 0.08f * s, 0.05f * s, kTau * 0.2f, kTau * 0.95f, d);
    // Both arcs span three quarters of a turn. The upper one is open towards the right and this
    // one towards the left, and they meet near the centre, which forms the S.
    k.arc(c + glm::vec2(0, 0.07f) * s, 0.08f * s, 0.05f * s, -kTau * 0.3f, kTau * 0.45f, d);
    k.line(c + glm::vec2(0, -0.2f) * s, c + glm::vec2(0, 0.2f) * s, 0.04f * s, d);
}

void check(Canvas& k, glm::vec2 c, float s, glm::vec4 col) {
    k.polyline(
        {c + glm::vec2(-0.3f, 0.02f) * s, c + glm::vec2(-0.08f, 0.24f) * s, c + glm::vec2(0.32f, -0.22f) * s},
        0.14f * s, col);
}

void closeIcon(Canvas& k, glm::vec2 c, float s, glm::vec4 col) {
    k.line(c + glm::vec2(-0.24f, -0.24f) * s, c + glm::vec2(0.24f, 0.24f) * s, 0.13f * s, col);
    k.line(c + glm::vec2(-0.24f, 0.24f) * s, c + glm::vec2(0.24f, -0.24f) * s, 0.13f * s, col);
}

void heart(Canvas& k, glm::vec2 c, float s, glm::vec4 col) {
    const glm::vec2 l = c + glm::vec2(-0.17f, -0.1f) * s, r = c + glm::vec2(0.17f, -0.1f) * s;
    const glm::vec2 tip = c + glm::vec2(0, 0.36f) * s;
    const float rad = 0.19f * s;
    // The heart is the union of two circles and a triangle, taken as the minimum of their
    // distances. Filling it in one go matters for translucent colours: three separate fills would
    // show where the parts overlap.
    k.fillDistance(
        {c.x - 0.4f * s, c.y - 0.35f * s, c.x + 0.4f * s, c.y + 0.4f * s},
        [&](glm::vec2 p) {
            const float d1 = glm::length(p - l) - rad, d2 = glm::length(p - r) - rad;
            // The triangle's upper corners lie at about 0.99 of the radius from each lobe's
            // centre, just inside the circles, so the outline passes from lobe to side without a
            // notch.
            const float d3 = sdf::polygon(
                p, {l + glm::vec2(-rad * 0.94f, 0.06f * s), r + glm::vec2(rad * 0.94f, 0.06f * s), tip});
            return std::min({d1, d2, d3});
        },
        col);
}

// A steering wheel: the controls' settings.
void wheel(Canvas& k, glm::vec2 c, float s, glm::vec4 col) {
    // The spokes end at 0.32, within the rim's band around 0.34, so they join it; the top stays
    // open.
    k.ring(c, 0.34f * s, 0.09f * s, col);
    k.circle(c, 0.1f * s, col);
    k.line(c, c + glm::vec2(-0.32f, 0.0f) * s, 0.08f * s, col);
    k.line(c, c + glm::vec2(0.32f, 0.0f) * s, 0.08f * s, col);
    k.line(c, c + glm::vec2(0.0f, 0.32f) * s, 0.08f * s, col);
}

}  // namespace

// Ten points, 36 degrees apart, alternate between the outer and inner radius. The first is centre
// + (0, -outer), so the star stands on two tips.
std::vector<glm::vec2> starPoints(glm::vec2 centre, float outer, float inner) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = -kTau * 0.25f + kTau * static_cast<float>(i) / 10.0f;
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back(centre + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return pts;
}

// Each name here has a branch in paintIcon. Keep the two in step, as a name without a branch would
// be drawn as the fallback dot.
const std::vector<std::string>& iconNames() {
    static const std::vector<std::string> names = {
        "lock",      "star",   "play", "pause", "home", "retry", "next",  "prev",  "more",  "sound_on",
        "sound_off", "camera", "help", "fuel",  "bus",  "coin",  "check", "close", "heart", "wheel"};
    return names;
}

// An unknown name draws a plain dot of radius 0.2 * s instead of failing. Only lock, home, camera,
// fuel, bus and coin use detail; the others ignore it.
void paintIcon(Canvas& k, const std::string& name, glm::vec2 c, float s, glm::vec4 col, glm::vec4 detail) {
    if (name == "lock")
        lock(k, c, s, col, detail);
    else if (name == "star")
        k.roundPolygon(starPoints(c, 0.46f * s, 0.2f * s), 0.03f * s, col);
    else if (name == "play")
        play(k, c, s, col);
    else if (name == "pause")
        pause(k, c, s, col);
    else if (name == "home")
        home(k, c, s, col, hole(detail));
    else if (name == "retry")
        retry(k, c, s, col);
    else if (name == "next")
        chevron(k, c, s, col, 1.0f);
    else if (name == "prev")
        chevron(k, c, s, col, -1.0f);
    else if (name == "more")
        more(k, c, s, col);
    else if (name == "sound_on")
        soundOn(k, c, s, col);
    else if (name == "sound_off")
        soundOff(k, c, s, col);
    else if (name == "camera")
        camera(k, c, s, col, hole(detail));
    else if (name == "help")
        help(k, c, s, col);
    else if (name == "fuel")
        fuel(k, c, s, col, hole(detail));
    else if (name == "bus")
        bus(k, c, s, col, hole(detail));
    else if (name == "coin")
        coin(k, c, s, col, hole(detail));
    else if (name == "check")
        check(k, c, s, col);
    else if (name == "close")
        closeIcon(k, c, s, col);
    else if (name == "heart")
        heart(k, c, s, col);
    else if (name == "wheel")
        wheel(k, c, s, col);
    else
        k.circle(c, 0.2f * s, col);
}

}  // namespace br
