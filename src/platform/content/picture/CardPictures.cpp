// Large pictures: fact cards, the help page and the loading artwork.
#include <cmath>

#include "platform/content/picture/CanvasText.h"
#include "platform/content/picture/IconPainter.h"
#include "platform/content/picture/Palette.h"
#include "platform/content/picture/TexturePainter.h"

namespace br {

namespace {

// A full turn. With y down, angles grow clockwise: a quarter turn points down the screen and three
// quarters point up.
constexpr float kTau = 6.2831853f;
using palette::shade;
using palette::withAlpha;

// "factCard": {title, text, icon, accent}. A paper card with a coloured header.
void factCard(Canvas& c, const nlohmann::json& d) {
    const float W = c.width(), H = c.height();
    // Margins, corner radius and shadow follow the shorter side, so they keep their proportions on
    // wide and tall cards alike.
    const float m = std::min(W, H);
    const float r = m * 0.08f;
    const Box b{m * 0.03f, m * 0.02f, W - m * 0.03f, H - m * 0.06f};
    const float bw = b.x1 - b.x0, bh = b.y1 - b.y0;
    // The shadow goes first, lowered by 0.03 m. Its bottom edge lies at H - 0.03 m and fades out
    // half the soften width further, at H - 0.01 m, so the deeper bottom margin keeps it on the
    // canvas.
    c.roundRect(b.x0, b.y0 + m * 0.03f, bw, bh, r, withAlpha(palette::kInk, 0.35f), m * 0.04f);
    c.roundRect(b.x0, b.y0, bw, bh, r, palette::kPaper);
    const glm::vec4 accent = recipeColour(d, "accent", palette::kAccent);
    const float head = bh * 0.26f;
    // The header and road stripe are plain rectangles; the clip gives them the card's rounded
    // corners. It stays set on the canvas until clipNone(), so it has to be lifted before anything
    // that should not be cut.
    c.clipRoundRect(b.x0, b.y0, bw, bh, r);
    c.rect(b.x0, b.y0, bw, head, accent);
    c.rect(b.x0, b.y0 + head, bw, m * 0.012f, shade(accent, 0.8f));
    // Road stripe along the bottom edge ties the cards to the game.
    c.rect(b.x0, b.y1 - bh * 0.07f, bw, bh * 0.07f, palette::kAsphalt);
    for (float x = b.x0 + bw * 0.04f; x < b.x1; x += bw * 0.12f)
        c.rect(x, b.y1 - bh * 0.04f, bw * 0.06f, bh * 0.012f, palette::kWhite);
    c.clipNone();
    // The white disc's radius is 0.62 x 0.62 = 0.38 of the header height, which leaves about 0.12
    // of it free above and below.
    const float is = head * 0.62f;
    const glm::vec2 ic{b.x0 + head * 0.55f, b.y0 + head * 0.5f};
    c.circle(ic, is * 0.62f, palette::kWhite);
    paintIcon(c, recipeText(d, "icon", "bus"), ic, is * 0.78f, accent, palette::kWhite);
    TextStyle title;
    title.size = head * 0.42f;
    title.bold = true;
    title.fill = Paint(palette::kWhite);
    title.align = TextAlign::Left;
    // The title starts 0.85 of `is` from the icon's centre, past the disc's edge at 0.62, and
    // shrinks if it would leave the header.
    drawTextBlock(c, recipeText(d, "title", "Did you know?"),
                  {ic.x + is * 0.85f, b.y0, b.x1 - m * 0.05f, b.y0 + head}, title);
    TextStyle body;
    body.size = bh * 0.1f;
    body.fill = Paint(palette::kInk);
    body.lineSpacing = 1.15f;
    // The text area ends 0.12 bh above the card's bottom, which keeps it 0.05 bh clear of the road
    // stripe, the same gap as under the header.
    drawTextBlock(c, recipeText(d, "text"),
                  {b.x0 + bw * 0.07f, b.y0 + head + bh * 0.05f, b.x1 - bw * 0.07f, b.y1 - bh * 0.12f}, body);
}

// Paints a steering wheel from back to front around `o`: the rim covers the outer ends of the
// spokes and the hub covers the point where they meet. The spokes point left, right and down, and
// a short coloured arc marks the top of the rim.
void miniWheel(Canvas& c, glm::vec2 o, float R) {
    c.circle(o + glm::vec2(0, R * 0.06f), R * 1.1f, withAlpha(palette::kInk, 0.3f), R * 0.08f);
    for (float a : {kTau * 0.5f, 0.0f, kTau * 0.25f})
        c.line(o, o + glm::vec2(std::cos(a), std::sin(a)) * R, R * 0.18f, palette::kMetal);
    c.ring(o, R, R * 0.2f, palette::kRubber);
    c.arc(o, R, R * 0.22f, kTau * 0.75f - 0.16f, kTau * 0.75f + 0.16f, palette::kButton);
    c.circle(o, R * 0.32f, shade(palette::kRubber, 1.25f));
}

// Draws a pedal centred on `o`, with a coloured badge below three grip lines. The badge's position
// follows the height but its radius follows the width, so `w` must not exceed `h`, or the badge
// runs over the lower edge of the rubber: 0.28 h + 0.16 w has to stay within 0.44 h.
void miniPedal(Canvas& c, glm::vec2 o, float w, float h, glm::vec4 badge) {
    c.roundRect(o.x - w * 0.5f, o.y - h * 0.5f, w, h, w * 0.2f, palette::kMetal);
    c.roundRect(o.x - w * 0.4f, o.y - h * 0.44f, w * 0.8f, h * 0.88f, w * 0.14f, palette::kRubber);
    for (int i = 0; i < 3; ++i) {
        const float y = o.y - h * 0.3f + h * 0.18f * static_cast<float>(i);
        c.line({o.x - w * 0.25f, y}, {o.x + w * 0.25f, y}, h * 0.04f, shade(palette::kRubber, 1.45f));
    }
    c.circle({o.x, o.y + h * 0.28f}, w * 0.16f, badge);
}

// Curved hint arrow around the mini wheel.
void turnHint(Canvas& c, glm::vec2 o, float R) {
    const glm::vec4 a = palette::kButton;
    // Both arcs lie on a circle of 1.4 R, outside the rim, and leave a gap from 0.7 to 0.8 of a
    // turn, centred on the top.
    c.arc(o, R * 1.4f, R * 0.12f, kTau * 0.58f, kTau * 0.7f, a);
    c.arc(o, R * 1.4f, R * 0.12f, kTau * 0.8f, kTau * 0.92f, a);
    auto head = [&](float ang, float dir) {
        const glm::vec2 p = o + R * 1.4f * glm::vec2(std::cos(ang), std::sin(ang));
        const glm::vec2 t{-std::sin(ang) * dir, std::cos(ang) * dir};
        const glm::vec2 n{std::cos(ang), std::sin(ang)};
        c.polygon({p + t * (R * 0.3f), p + n * (R * 0.22f), p - n * (R * 0.22f)}, a);
    };
    head(kTau * 0.58f, 1.0f);
    head(kTau * 0.92f, -1.0f);
}

// "helpPage": the controls explained on one full-screen page {title}.
void helpPage(Canvas& c, const nlohmann::json& d) {
    const float W = c.width(), H = c.height();
    // The translucent layer covers the full page, so whatever the picture is laid over shows
    // through dimmed around the panel.
    c.rect(0, 0, W, H, withAlpha(palette::rgb(0x0E1520), 0.55f));
    const float bw = W * 0.74f, bh = H * 0.78f;
    const Box b{(W - bw) * 0.5f, H * 0.08f, (W + bw) * 0.5f, H * 0.08f + bh};
    paintPanel(c, b, H * 0.05f, palette::rgb(0x1F2A3A), withAlpha(palette::kWhite, 0.16f), H * 0.005f, true);
    TextStyle title;
    title.size = H * 0.07f;
    title.bold = true;
    title.fill = Paint(palette::kButton);
    title.outline = H * 0.004f;
    drawTextLine(c, recipeText(d, "title", "How to drive"), W * 0.5f, b.y0 + H * 0.1f, title);
    // The three captions share this style. drawTextBlock takes it by value, so a caption that has
    // to shrink leaves the others at full size.
    TextStyle body;
    body.size = H * 0.03f;
    body.fill = Paint(palette::kWhite);
    const float colW = bw / 3.0f;
    // The common centre line of the three drawings, at 0.08 H + 0.42 x 0.78 H = 0.41 H. Captions
    // fill 0.55 H to 0.67 H, and the hint's baseline follows at 0.70 H, so moving one means
    // checking the others.
    const float art = b.y0 + bh * 0.42f;
    // Column 1: wheel.
    const float c1 = b.x0 + colW * 0.5f, c2 = b.x0 + colW * 1.5f, c3 = b.x0 + colW * 2.5f;
    miniWheel(c, {c1, art}, H * 0.085f);
    turnHint(c, {c1, art}, H * 0.085f);
    drawTextBlock(c, "Turn the wheel with one finger to steer",
                  {c1 - colW * 0.42f, art + H * 0.14f, c1 + colW * 0.42f, art + H * 0.26f}, body);
    // Column 2: pedals.
    miniPedal(c, {c2 - H * 0.07f, art}, H * 0.1f, H * 0.12f, palette::kDanger);
    // The taller pedal is raised by 0.02 H so that both end at the same level: 0.12 H / 2 = 0.06 H
    // below `art` for the first, 0.16 H / 2 - 0.02 H = 0.06 H for this one.
    miniPedal(c, {c2 + H * 0.07f, art - H * 0.02f}, H * 0.09f, H * 0.16f, palette::kBusGreen);
    drawTextBlock(c, "Hold the pedals to brake and drive",
                  {c2 - colW * 0.42f, art + H * 0.14f, c2 + colW * 0.42f, art + H * 0.26f}, body);
    // Column 3: the stop box.
    const float sw = H * 0.2f, sh = H * 0.12f;
    c.roundRect(c3 - sw * 0.5f, art - sh * 0.5f, sw, sh, H * 0.01f, palette::kAsphalt);
    // The insets differ as fractions but come out nearly even, 0.08 x 0.2 H = 0.016 H at the sides
    // and 0.14 x 0.12 H = 0.017 H above and below.
    c.roundRectStroke(c3 - sw * 0.42f, art - sh * 0.36f, sw * 0.84f, sh * 0.72f, H * 0.005f, H * 0.008f,
                      palette::kYellowLine);
    paintIcon(c, "bus", {c3, art}, sh * 0.8f, palette::kButton);
    drawTextBlock(c, "Park inside the yellow box at every stop",
                  {c3 - colW * 0.42f, art + H * 0.14f, c3 + colW * 0.42f, art + H * 0.26f}, body);
    TextStyle hint = body;
    hint.size = H * 0.024f;
    hint.fill = Paint(withAlpha(palette::kWhite, 0.7f));
    // A single line is neither wrapped nor shrunk, so a hint from the recipe must fit the panel's
    // width as written.
    drawTextLine(
        c, recipeText(d, "hint", "Keyboard: arrow keys drive, Escape pauses.  Three crashes end the level."),
        W * 0.5f, b.y1 - bh * 0.2f, hint);
}

// A side view of a city bus in the flat style, `len` long, wheels on `ground`.
void sideBus(Canvas& c, float x, float ground, float len, glm::vec4 body) {
    // All parts are fractions of `len` or of this height. The body ends 0.04 len above the ground,
    // and the wheels, drawn last, bridge that gap.
    const float h = len * 0.27f;
    const float top = ground - h - len * 0.04f;
    c.ellipse({x + len * 0.5f, ground + len * 0.005f}, {len * 0.55f, len * 0.03f},
              withAlpha(palette::kInk, 0.35f), len * 0.01f);
    c.roundRect(x, top, len, h, len * 0.035f, body);
    c.roundRect(x, top + h * 0.72f, len, h * 0.28f, len * 0.03f, shade(body, 0.85f));
    c.rect(x + len * 0.02f, top + h * 0.62f, len * 0.96f, h * 0.05f, palette::kBusStripe);
    // Windows and doors.
    const glm::vec4 glass =
        Paint::linear({0, top}, palette::rgb(0x9FC8E6), {0, top + h * 0.5f}, palette::kWindow)
            .at({0, top + h * 0.2f});
    // Panes are 0.1 len wide at steps of 0.115, which leaves posts of 0.015. They run from 0.2 to
    // 0.875 of the length, clear of the door that ends at 0.17.
    for (int i = 0; i < 6; ++i) {
        const float wx = x + len * (0.2f + 0.115f * static_cast<float>(i));
        c.roundRect(wx, top + h * 0.14f, len * 0.1f, h * 0.38f, len * 0.008f, glass);
        c.rect(wx + len * 0.01f, top + h * 0.16f, len * 0.02f, h * 0.34f, withAlpha(palette::kWhite, 0.25f));
    }
    c.roundRect(x + len * 0.07f, top + h * 0.12f, len * 0.1f, h * 0.78f, len * 0.008f,
                shade(palette::kWindow, 0.9f));
    c.line({x + len * 0.12f, top + h * 0.14f}, {x + len * 0.12f, top + h * 0.88f}, len * 0.004f,
           shade(body, 0.7f));
    // Windscreen at the front (left), a route sign above it.
    c.roundRect(x - len * 0.002f, top + h * 0.1f, len * 0.05f, h * 0.5f, len * 0.01f, glass);
    c.roundRect(x + len * 0.2f, top - h * 0.02f, len * 0.2f, h * 0.09f, len * 0.01f, palette::kInk);
    TextStyle sign;
    sign.size = h * 0.07f;
    sign.bold = true;
    sign.fill = Paint(palette::rgb(0xFFB347));
    drawTextLine(c, "12  TOWN CENTRE", x + len * 0.3f, top + h * 0.05f, sign);
    c.circle({x + len * 0.015f, top + h * 0.85f}, len * 0.012f, palette::rgb(0xFFF3C4));
    // Wheels.
    for (float wx : {0.2f, 0.8f}) {
        // The wheel's centre is 0.045 len above the ground and its radius 0.048 len, so the tyre
        // dips slightly into the shadow. The larger disc beneath it, in a dark body shade, reads
        // as the wheel arch.
        const glm::vec2 wc{x + len * wx, ground - len * 0.045f};
        c.circle(wc, len * 0.058f, shade(body, 0.55f));
        c.circle(wc, len * 0.048f, palette::kRubber);
        c.circle(wc, len * 0.022f, palette::kMetal);
    }
}

// "loadingPicture": the title artwork {title, subtitle}: a bus on a road through green hills.
void loadingPicture(Canvas& c, const nlohmann::json& d) {
    const float W = c.width(), H = c.height();
    // The scene is painted from back to front, and each layer relies on later ones to hide its
    // lower part: hills over sky, road over hills, bus over road.
    c.rect(0, 0, W, H, Paint::linear({0, 0}, palette::rgb(0x5FA8E0), {0, H * 0.62f}, palette::rgb(0xCFE8F5)));
    c.circle({W * 0.8f, H * 0.2f}, H * 0.16f, withAlpha(palette::rgb(0xFFF3C4), 0.35f), H * 0.1f);
    c.circle({W * 0.8f, H * 0.2f}, H * 0.07f, palette::rgb(0xFFF3C4));
    // Clouds.
    for (auto [cx, cy, s] : {std::tuple{0.18f, 0.17f, 1.0f}, {0.55f, 0.1f, 0.7f}, {0.93f, 0.36f, 0.6f}}) {
        const glm::vec2 p{W * cx, H * cy};
        const float r = H * 0.05f * s;
        for (auto [ox, oy, k] :
             {std::tuple{-1.3f, 0.3f, 0.8f}, {0.0f, 0.0f, 1.1f}, {1.3f, 0.25f, 0.85f}, {0.6f, 0.45f, 0.8f}})
            c.circle(p + glm::vec2(ox, oy) * r, r * k, withAlpha(palette::kWhite, 0.92f));
    }
    // Hills: far, near (each height changes far slower than the step along a row).
    c.fillDistance(
        {0, H * 0.35f, W, H},
        [&](glm::vec2 p) { return (H * 0.56f + std::sin(p.x / W * 7.0f + 1.0f) * H * 0.05f) - p.y; },
        palette::rgb(0x9CCB7A));
    // The value is the crest's y minus the point's y, negative below the crest, so the ground is
    // the inside. Along a row it changes by at most 0.16 H / W per unit, 0.1 on a 1280 x 800 page;
    // a steeper wave must keep this below 1 or fillDistance would skip over edges.
    c.fillDistance(
        {0, H * 0.4f, W, H},
        [&](glm::vec2 p) { return (H * 0.63f + std::sin(p.x / W * 4.0f + 2.5f) * H * 0.04f) - p.y; },
        palette::kGrass);
    // Trees on the hills.
    for (float tx : {0.06f, 0.14f, 0.33f, 0.62f, 0.71f, 0.9f}) {
        // Repeats the near hill's curve at x = tx * W so the trunks stand on its crest; change
        // both together.
        const float gy = H * 0.63f + std::sin(tx * 4.0f + 2.5f) * H * 0.04f;
        const glm::vec2 p{W * tx, gy};
        c.rect(p.x - H * 0.006f, p.y - H * 0.05f, H * 0.012f, H * 0.05f, palette::rgb(0x7A5534));
        c.circle(p - glm::vec2(0, H * 0.075f), H * 0.04f, palette::kTree);
        c.circle(p - glm::vec2(H * 0.012f, H * 0.09f), H * 0.022f, shade(palette::kTree, 1.12f));
    }
    // Road with a curb and dashes.
    const float roadTop = H * 0.72f;
    c.rect(0, roadTop - H * 0.015f, W, H * 0.015f, palette::kCurb);
    c.rect(0, roadTop, W, H - roadTop, palette::kAsphalt);
    c.rect(0, roadTop + H * 0.02f, W, H * 0.006f, palette::kWhite);
    // Dash and gap are both 0.05 W.
    for (float x = 0; x < W; x += W * 0.1f) c.rect(x, H * 0.86f, W * 0.05f, H * 0.012f, palette::kYellowLine);
    // Bus stop sign on the curb.
    const float sx = W * 0.86f;
    // The pole ends at the top of the road, and the disc drawn next hides its upper end.
    c.rect(sx - H * 0.004f, roadTop - H * 0.2f, H * 0.008f, H * 0.2f, palette::kMetal);
    c.circle({sx, roadTop - H * 0.22f}, H * 0.04f, palette::kBusStripe);
    paintIcon(c, "bus", {sx, roadTop - H * 0.22f}, H * 0.05f, palette::kWhite);
    // The bus.
    sideBus(c, W * 0.2f, H * 0.835f, W * 0.56f, recipeColour(d, "bus", palette::kBusYellow));
    // Title.
    TextStyle t;
    t.size = H * 0.15f;
    t.bold = true;
    // The gradient is fixed to the page, not to the text: it ends at 0.33 H, the title's baseline,
    // so a title moved up or down needs these points moved too.
    t.fill = Paint::linear({0, H * 0.2f}, palette::rgb(0xFFE27A), {0, H * 0.33f}, palette::kBusYellow);
    t.outline = H * 0.012f;
    t.outlineColour = palette::rgb(0x2B2B2B);
    const std::string title = recipeText(d, "title", "Bus Ride");
    // Copied from the title so that size and outline match, then drawn first and 0.012 H lower.
    TextStyle shadow = t;
    shadow.fill = Paint(withAlpha(palette::kInk, 0.45f));
    // The outline's 16 copies and the fill overlap, so the shadow grows denser than 0.45 where
    // they do: two layers already cover 1 - 0.55 x 0.55 = 0.70.
    shadow.outlineColour = withAlpha(palette::kInk, 0.45f);
    drawTextLine(c, title, W * 0.5f, H * 0.33f + H * 0.012f, shadow);
    drawTextLine(c, title, W * 0.5f, H * 0.33f, t);
    const std::string sub = recipeText(d, "subtitle");
    if (!sub.empty()) {
        TextStyle s;
        s.size = H * 0.04f;
        s.bold = true;
        s.fill = Paint(palette::kWhite);
        s.outline = H * 0.004f;
        drawTextLine(c, sub, W * 0.5f, H * 0.41f, s);
    }
}

// Registers the painters while globals are being initialised; the value itself only gives the
// lambda something to initialise. The order between source files is not fixed, so
// registerPictureKind must work before other globals are ready. Everything here is local to the
// file, so a linker taking it from a static library may drop it unless told to keep it.
const bool kRegistered = [] {
    registerPictureKind("factCard", factCard);
    registerPictureKind("helpPage", helpPage);
    registerPictureKind("loadingPicture", loadingPicture);
    return true;
}();

}  // namespace
}  // namespace br
