// Pictures of the driving HUD and the menus' small parts: pedals, steering wheel, handbrake,
// stars, locks, health bar, arrows, boards and plain button faces.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/content/picture/CanvasText.h"
#include "platform/content/picture/IconPainter.h"
#include "platform/content/picture/Palette.h"
#include "platform/content/picture/TexturePainter.h"

namespace br {

namespace {

constexpr float kTau = 6.2831853f;
using palette::shade;
using palette::withAlpha;

// "pedal": {pedal: gas | brake | reverse, pressed}. A rubber plate in a metal frame; pressed, the
// plate sits lower and darker, as if pushed away from the driver.
void pedal(Canvas& c, const nlohmann::json& d) {
    const std::string which = recipeText(d, "pedal", "gas");
    const bool pressed = recipeFlag(d, "pressed", false);
    const float W = c.width(), H = c.height();
    const float m = std::min(W, H);
    const float squash = pressed ? 0.9f : 1.0f;
    const float x0 = W * 0.08f, x1 = W * 0.92f;
    const float y0 = H * (pressed ? 0.12f : 0.04f), y1 = H * 0.94f;
    const float ph = (y1 - y0) * squash;
    const float r = m * 0.16f;
    // Shadow, frame, plate.
    c.roundRect(x0, y0 + m * 0.05f, x1 - x0, ph, r, withAlpha(palette::kInk, pressed ? 0.25f : 0.45f),
                m * 0.06f);
    c.roundRect(
        x0, y0, x1 - x0, ph, r,
        Paint::linear({0, y0}, shade(palette::kMetal, 1.15f), {0, y0 + ph}, shade(palette::kMetal, 0.8f)));
    const float f = m * 0.07f;
    const glm::vec4 rubber = pressed ? shade(palette::kRubber, 0.8f) : palette::kRubber;
    c.roundRect(x0 + f, y0 + f, x1 - x0 - 2 * f, ph - 2 * f, r - f * 0.6f, rubber);
    // Ribs.
    const int ribs = which == "reverse" ? 3 : which == "brake" ? 4 : 6;
    const float top = y0 + f * 2.0f, bottom = y0 + ph - f * 2.0f - (which == "reverse" ? 0.0f : ph * 0.22f);
    for (int i = 0; i < ribs; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(ribs);
        const float y = top + (bottom - top) * t;
        c.line({x0 + f * 2.2f, y}, {x1 - f * 2.2f, y}, m * 0.045f, shade(rubber, pressed ? 1.25f : 1.45f));
    }
    // A badge says which pedal it is.
    const glm::vec2 badge{(x0 + x1) * 0.5f, y0 + ph - f - ph * 0.13f};
    const float bs = std::min(m * 0.3f, ph * 0.2f);
    if (which == "gas") {
        c.circle(badge, bs * 0.62f, palette::kBusGreen);
        c.polygon({badge + glm::vec2(-0.32f, 0.18f) * bs, badge + glm::vec2(0, -0.26f) * bs,
                   badge + glm::vec2(0.32f, 0.18f) * bs},
                  palette::kWhite);
    } else if (which == "brake") {
        c.circle(badge, bs * 0.62f, palette::kDanger);
        c.roundRect(badge.x - bs * 0.34f, badge.y - bs * 0.1f, bs * 0.68f, bs * 0.2f, bs * 0.08f,
                    palette::kWhite);
    } else {
        const glm::vec2 mid{(x0 + x1) * 0.5f, y0 + ph * 0.5f};
        c.circle(mid, m * 0.26f, palette::kAccent);
        TextStyle st;
        st.size = m * 0.34f;
        st.bold = true;
        st.fill = Paint(palette::kWhite);
        drawTextLine(c, "R", mid.x, mid.y + st.size * 0.36f, st);
    }
    if (pressed) c.roundRect(x0, y0, x1 - x0, ph, r, withAlpha(palette::kInk, 0.15f));
}

// "steeringWheel": {rim, hub, marker}. A three-spoke wheel seen from the driver's seat, with a
// marker on top so that its turn reads at a glance.
void steeringWheel(Canvas& c, const nlohmann::json& d) {
    const float S = std::min(c.width(), c.height());
    const glm::vec2 o{c.width() * 0.5f, c.height() * 0.5f};
    const glm::vec4 rim = recipeColour(d, "rim", palette::kRubber);
    const glm::vec4 hub = recipeColour(d, "hub", shade(palette::kRubber, 1.25f));
    const glm::vec4 marker = recipeColour(d, "marker", palette::kButton);
    const float R = S * 0.42f, rw = S * 0.085f;
    c.circle(o + glm::vec2(0, S * 0.02f), R + rw * 0.6f, withAlpha(palette::kInk, 0.35f), S * 0.03f);
    // Spokes: left, right and down.
    for (float a : {kTau * 0.5f, 0.0f, kTau * 0.25f}) {
        const glm::vec2 dir{std::cos(a), std::sin(a)};
        c.line(o, o + dir * R, S * 0.075f, palette::kMetal);
        c.line(o + dir * (S * 0.02f), o + dir * (R - rw * 0.3f), S * 0.035f, shade(palette::kMetal, 1.3f));
    }
    c.ring(o, R, rw, rim);
    c.arc(o, R, rw * 0.35f, kTau * 0.55f, kTau * 0.8f, withAlpha(palette::kWhite, 0.22f));
    c.arc(o, R - rw * 0.1f, rw * 0.25f, kTau * 0.05f, kTau * 0.45f, withAlpha(palette::kInk, 0.35f));
    // Marker at 12 o'clock.
    c.arc(o, R, rw * 0.95f, kTau * 0.75f - 0.16f, kTau * 0.75f + 0.16f, marker);
    // Hub with a bus badge.
    c.circle(o, S * 0.15f, shade(hub, 0.7f));
    c.circle(o, S * 0.13f, Paint::radial(o - glm::vec2(S * 0.04f), S * 0.2f, shade(hub, 1.2f), hub));
    paintIcon(c, "bus", o, S * 0.14f, palette::kButton);
}

// A point of a dial: `turn` is counter-clockwise from straight up (radians), y runs down.
glm::vec2 dialPoint(glm::vec2 o, float r, float turn) {
    return o + glm::vec2{-std::sin(turn), -std::cos(turn)} * r;
}

// "speedometer": {top, sweep}. A round dark dial with a scale from 0 km/h at the lower left round
// to `top` at the lower right (`sweep` degrees), a tick every 5 and a number every 20; the last
// stretch is red. The gap at the bottom is left free for the readout.
void speedometer(Canvas& c, const nlohmann::json& d) {
    const float S = std::min(c.width(), c.height());
    const glm::vec2 o{c.width() * 0.5f, c.height() * 0.5f};
    const float top = std::clamp(recipeNumber(d, "top", 60), 10.0f, 400.0f);
    const float sweep = glm::radians(std::clamp(recipeNumber(d, "sweep", 240), 30.0f, 330.0f));
    const float R = S * 0.47f;
    c.circle(o + glm::vec2(0, S * 0.015f), R + S * 0.02f, withAlpha(palette::kInk, 0.4f), S * 0.03f);
    c.circle(o, R, withAlpha(palette::rgb(0x1F2A3A), 0.92f));
    c.ring(o, R - S * 0.01f, S * 0.02f, withAlpha(palette::kWhite, 0.25f));
    auto turnAt = [&](float kmh) { return sweep * (0.5f - kmh / top); };
    // The red stretch: the last sixth of the scale.
    const float redFrom = top * 5.0f / 6.0f;
    const float rr = R * 0.84f;
    // Canvas arcs run clockwise from +x; the scale runs clockwise from its lower left end.
    auto arcAngle = [&](float kmh) { return -kTau * 0.25f - turnAt(kmh); };
    c.arc(o, rr, S * 0.035f, arcAngle(redFrom), arcAngle(top), withAlpha(palette::kDanger, 0.9f));
    const int ticks = static_cast<int>(top / 5.0f);
    for (int i = 0; i <= ticks; ++i) {
        const float kmh = 5.0f * static_cast<float>(i);
        const bool major = i % 2 == 0;
        const float a = turnAt(kmh);
        c.line(dialPoint(o, R * (major ? 0.7f : 0.76f), a), dialPoint(o, R * 0.88f, a),
               S * (major ? 0.022f : 0.012f), withAlpha(palette::kWhite, major ? 0.95f : 0.6f));
        if (i % 4 == 0) {
            TextStyle st;
            st.size = S * 0.1f;
            st.bold = true;
            st.fill = Paint(withAlpha(palette::kWhite, 0.85f));
            const glm::vec2 p = dialPoint(o, R * 0.52f, a);
            drawTextLine(c, std::to_string(static_cast<int>(kmh)), p.x, p.y + st.size * 0.36f, st);
        }
    }
}

// "speedNeedle": a tapered red needle pointing up from the picture's centre, on a small hub; it
// turns over a "speedometer" picture of the same size.
void speedNeedle(Canvas& c, const nlohmann::json& d) {
    const float S = std::min(c.width(), c.height());
    const glm::vec2 o{c.width() * 0.5f, c.height() * 0.5f};
    const glm::vec4 fill = recipeColour(d, "fill", palette::rgb(0xE8553E));
    const float L = S * 0.4f, w = S * 0.03f;
    const std::vector<glm::vec2> needle{
        o + glm::vec2(-w, 0), o + glm::vec2(-w * 0.3f, -L),       o + glm::vec2(w * 0.3f, -L),
        o + glm::vec2(w, 0),  o + glm::vec2(w * 0.6f, S * 0.08f), o + glm::vec2(-w * 0.6f, S * 0.08f)};
    std::vector<glm::vec2> shadow = needle;
    for (glm::vec2& p : shadow) p += glm::vec2(0, S * 0.012f);
    c.polygon(shadow, withAlpha(palette::kInk, 0.45f), S * 0.01f);
    c.polygon(needle, fill);
    c.circle(o, S * 0.075f, palette::kInk);
    c.circle(o, S * 0.055f, shade(palette::kMetal, 1.1f));
}

// "stopPointer": the next-stop arrow, a dark arrow on a yellow disc pointing to the top.
void stopPointer(Canvas& c, const nlohmann::json& d) {
    const float S = std::min(c.width(), c.height());
    const glm::vec2 o{c.width() * 0.5f, c.height() * 0.5f};
    c.circle(o, S * 0.48f, palette::kInk);
    c.circle(o, S * 0.43f, recipeColour(d, "fill", palette::kButton));
    c.roundPolygon({o + glm::vec2(0, -S * 0.33f), o + glm::vec2(S * 0.25f, S * 0.02f),
                    o + glm::vec2(S * 0.09f, S * 0.02f), o + glm::vec2(S * 0.09f, S * 0.3f),
                    o + glm::vec2(-S * 0.09f, S * 0.3f), o + glm::vec2(-S * 0.09f, S * 0.02f),
                    o + glm::vec2(-S * 0.25f, S * 0.02f)},
                   S * 0.02f, palette::kInk);
}

// "handbrake": a lever with a grip and a "P" badge.
void handbrake(Canvas& c, const nlohmann::json& d) {
    const float W = c.width(), H = c.height();
    const float m = std::min(W, H);
    const bool pressed = recipeFlag(d, "pressed", false);
    const glm::vec2 pivot{W * 0.5f, H * 0.86f};
    const float ang = pressed ? -kTau * 0.21f : -kTau * 0.25f;  // up, tipped back when pulled
    const glm::vec2 dir{std::cos(ang), std::sin(ang)};
    const glm::vec2 tip = pivot + dir * (H * 0.62f);
    c.roundRect(W * 0.18f, H * 0.8f, W * 0.64f, H * 0.16f, H * 0.05f, shade(palette::kRubber, 1.2f));
    c.line(pivot + glm::vec2(0, m * 0.04f), tip + glm::vec2(0, m * 0.04f), m * 0.22f,
           withAlpha(palette::kInk, 0.35f));
    c.line(pivot, tip, m * 0.2f, palette::kMetal);
    c.line(pivot + dir * (H * 0.3f), tip, m * 0.26f, palette::kRubber);
    for (int i = 1; i <= 3; ++i) {
        const glm::vec2 p = pivot + dir * (H * (0.33f + 0.08f * static_cast<float>(i)));
        const glm::vec2 n{-dir.y, dir.x};
        c.line(p - n * (m * 0.1f), p + n * (m * 0.1f), m * 0.025f, shade(palette::kRubber, 1.5f));
    }
    c.circle(tip, m * 0.15f, palette::kDanger);
    TextStyle st;
    st.size = m * 0.2f;
    st.bold = true;
    st.fill = Paint(palette::kWhite);
    drawTextLine(c, "P", tip.x, tip.y + st.size * 0.36f, st);
    c.circle(pivot, m * 0.09f, shade(palette::kMetal, 0.7f));
}

// "star": {filled}. A gold star, or the empty slot of one.
void star(Canvas& c, const nlohmann::json& d) {
    const float S = std::min(c.width(), c.height());
    const glm::vec2 o{c.width() * 0.5f, c.height() * 0.53f};
    const bool filled = recipeFlag(d, "filled", true);
    c.roundPolygon(starPoints(o + glm::vec2(0, S * 0.03f), S * 0.48f, S * 0.22f), S * 0.03f,
                   withAlpha(palette::kInk, 0.35f));
    if (filled) {
        c.roundPolygon(starPoints(o, S * 0.48f, S * 0.22f), S * 0.03f, palette::rgb(0xC98A1E));
        c.roundPolygon(starPoints(o, S * 0.41f, S * 0.185f), S * 0.02f,
                       Paint::linear(o - glm::vec2(0, S * 0.4f), palette::rgb(0xFFE27A),
                                     o + glm::vec2(0, S * 0.35f), palette::kYellowLine));
        c.ellipse(o + glm::vec2(-S * 0.1f, -S * 0.12f), {S * 0.07f, S * 0.04f},
                  withAlpha(palette::kWhite, 0.6f));
    } else {
        c.roundPolygon(starPoints(o, S * 0.48f, S * 0.22f), S * 0.03f, withAlpha(palette::kWhite, 0.75f));
        c.roundPolygon(starPoints(o, S * 0.4f, S * 0.18f), S * 0.02f, palette::rgb(0x3A4556));
    }
}

// "lock": a padlock badge {fill}.
void lockBadge(Canvas& c, const nlohmann::json& d) {
    const float S = std::min(c.width(), c.height());
    const glm::vec2 o{c.width() * 0.5f, c.height() * 0.5f};
    const glm::vec4 body = recipeColour(d, "fill", palette::kButton);
    paintIcon(c, "lock", o + glm::vec2(0, S * 0.03f), S * 0.98f, withAlpha(palette::kInk, 0.4f));
    // A dark rim behind the glyph keeps it readable on any picture.
    paintIcon(c, "lock", o, S * 0.98f, palette::kInk);
    paintIcon(c, "lock", o + glm::vec2(0, S * 0.005f), S * 0.86f, body, palette::kInk);
}

// "healthBar": {crashes, of}. Hearts on a panel: one lost per crash.
void healthBar(Canvas& c, const nlohmann::json& d) {
    const float W = c.width(), H = c.height();
    // One heart per slot: a handful at most, whatever the recipe says.
    const int of = static_cast<int>(std::clamp(recipeNumber(d, "of", 3), 1.0f, 10.0f));
    const int crashes =
        static_cast<int>(std::clamp(recipeNumber(d, "crashes", 0), 0.0f, static_cast<float>(of)));
    paintPanel(c, {H * 0.04f, H * 0.04f, W - H * 0.04f, H * 0.92f}, H * 0.42f, palette::kPanel,
               withAlpha(palette::kWhite, 0.18f), H * 0.04f, true);
    const float slot = (W - H * 0.5f) / static_cast<float>(of);
    for (int i = 0; i < of; ++i) {
        const glm::vec2 p{H * 0.25f + slot * (static_cast<float>(i) + 0.5f), H * 0.5f};
        const bool alive = i < of - crashes;
        const float s = std::min(slot, H) * 0.78f;
        if (alive) {
            paintIcon(c, "heart", p, s, palette::kDanger);
            c.ellipse(p + glm::vec2(-s * 0.16f, -s * 0.14f), {s * 0.07f, s * 0.045f},
                      withAlpha(palette::kWhite, 0.55f));
        } else {
            paintIcon(c, "heart", p, s, withAlpha(palette::kWhite, 0.3f));
            paintIcon(c, "heart", p + glm::vec2(0, s * 0.02f), s * 0.78f, palette::rgb(0x2A3546));
        }
    }
}

// "arrow": {fill, outline}. A thick arrow pointing to the top of the picture (forward on a road).
void arrow(Canvas& c, const nlohmann::json& d) {
    const float W = c.width(), H = c.height();
    const glm::vec4 fill = recipeColour(d, "fill", palette::kWhite);
    const glm::vec4 outline = recipeColour(d, "outline", palette::kInk);
    auto shape = [&](float grow) {
        const float g = grow;
        return std::vector<glm::vec2>{{W * 0.5f, H * 0.06f - g},
                                      {W * 0.92f + g, H * 0.5f + g * 0.4f},
                                      {W * 0.66f + g * 0.3f, H * 0.5f + g * 0.4f},
                                      {W * 0.66f + g * 0.3f, H * 0.94f + g},
                                      {W * 0.34f - g * 0.3f, H * 0.94f + g},
                                      {W * 0.34f - g * 0.3f, H * 0.5f + g * 0.4f},
                                      {W * 0.08f - g, H * 0.5f + g * 0.4f}};
    };
    const float m = std::min(W, H);
    c.roundPolygon(shape(0), m * 0.02f, outline);
    c.roundPolygon(shape(-m * 0.06f), m * 0.02f, fill);
}

// "board": a large menu panel {fill, title, accent}.
void board(Canvas& c, const nlohmann::json& d) {
    const float W = c.width(), H = c.height();
    const float m = std::min(W, H);
    const Box b{m * 0.03f, m * 0.02f, W - m * 0.03f, H - m * 0.05f};
    paintPanel(c, b, m * 0.09f, recipeColour(d, "fill", palette::kPanel), withAlpha(palette::kWhite, 0.16f),
               m * 0.012f, true);
    const std::string title = recipeText(d, "title");
    if (!title.empty()) {
        const float th = m * 0.18f;
        c.clipRoundRect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, m * 0.09f);
        c.rect(b.x0, b.y0, b.x1 - b.x0, th, recipeColour(d, "accent", palette::kAccent));
        c.clipNone();
        TextStyle st;
        st.size = th * 0.55f;
        st.bold = true;
        st.fill = Paint(palette::kWhite);
        st.outline = th * 0.04f;
        drawTextBlock(c, title, {b.x0 + m * 0.05f, b.y0, b.x1 - m * 0.05f, b.y0 + th}, st);
    }
}

// "button": a plain raised face {fill, shape: round | pill | rounded}.
void button(Canvas& c, const nlohmann::json& d) {
    const float W = c.width(), H = c.height();
    const float m = std::min(W, H);
    const std::string shape = recipeText(d, "shape", W > H * 1.3f ? "pill" : "round");
    const float inset = m * 0.05f;
    const Box b{inset, inset * 0.5f, W - inset, H - inset * 1.5f};
    const float bh = b.y1 - b.y0;
    paintButtonFace(c, b, shape == "rounded" ? bh * 0.25f : bh * 0.5f,
                    recipeColour(d, "fill", palette::kButton));
}

const bool kRegistered = [] {
    registerPictureKind("pedal", pedal);
    registerPictureKind("steeringWheel", steeringWheel);
    registerPictureKind("handbrake", handbrake);
    registerPictureKind("speedometer", speedometer);
    registerPictureKind("speedNeedle", speedNeedle);
    registerPictureKind("stopPointer", stopPointer);
    registerPictureKind("star", star);
    registerPictureKind("lock", lockBadge);
    registerPictureKind("healthBar", healthBar);
    registerPictureKind("arrow", arrow);
    registerPictureKind("board", board);
    registerPictureKind("button", button);
    return true;
}();

}  // namespace
}  // namespace br
