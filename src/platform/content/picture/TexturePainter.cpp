/*
 * Paints a texture by looking up its recipe's kind in a table of functions and calling the match,
 * or the neutral panel when there is none. paintTexture makes the canvas and paintRecipe chooses
 * the function. The painters get their values through the recipe readers, which hand back a
 * fallback for a missing or mistyped value, so a faulty recipe still gives a picture. Sizes a
 * recipe leaves out mostly follow from the canvas size. The table has no lock, so kinds should be
 * registered before painting starts on other threads.
 */
#include "platform/content/picture/TexturePainter.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/content/picture/CanvasText.h"
#include "platform/content/picture/IconPainter.h"
#include "platform/content/picture/Palette.h"

namespace br {

namespace {

// The static inside the function is built on the first call, so start-up code in another source
// file can register a kind whatever order the files are initialised in.
std::map<std::string, PictureFn>& kinds() {
    static std::map<std::string, PictureFn> k;
    return k;
}

constexpr size_t kMaxStripeColours = 16;

Box whole(const Canvas& c) {
    return {0, 0, c.width(), c.height()};
}

// "panel": a rounded rectangle {fill, stroke, strokeWidth, radius, shadow}.
void panel(Canvas& c, const nlohmann::json& d) {
    const float m = std::min(c.width(), c.height());
    const bool shadow = recipeFlag(d, "shadow", true);
    // Leaves room for the shadow, which paintPanel sets lower than the panel, so the bottom margin
    // is wider than the top one. A 100 by 100 canvas gives a panel from (4, 2) to (96, 94).
    const float inset = shadow ? m * 0.04f : 0.0f;
    paintPanel(c, {inset, inset * 0.5f, c.width() - inset, c.height() - inset * 1.5f},
               recipeNumber(d, "radius", m * 0.18f), recipeColour(d, "fill", palette::kPanel),
               recipeColour(d, "stroke", palette::withAlpha(palette::kWhite, 0.18f)),
               recipeNumber(d, "strokeWidth", std::max(2.0f, m * 0.025f)), shadow);
}

// "pill": a raised button {fill, text, textColor, icon, bold}.
void pill(Canvas& c, const nlohmann::json& d) {
    const float h = c.height();
    const float inset = h * 0.06f;
    const Box b{inset, inset * 0.5f, c.width() - inset, h - inset * 1.5f};
    // A radius of half the height turns the ends into half circles.
    paintButtonFace(c, b, (b.y1 - b.y0) * 0.5f, recipeColour(d, "fill", palette::kButton));
    const glm::vec4 ink = recipeColour(d, "textColor", palette::kButtonText);
    const std::string icon = recipeText(d, "icon");
    const std::string text = recipeText(d, "text");
    const float bh = b.y1 - b.y0;
    // Left edge of the next item. An icon moves it right by its own size and a small gap, so the
    // text starts after the icon.
    float left = b.x0 + bh * 0.35f;
    if (!icon.empty()) {
        const float s = bh * 0.62f;
        // An icon without text goes in the middle. The lift of 0.04 of the height matches
        // paintButtonFace, whose coloured face stops 0.08 short of the bottom and so has its
        // centre 0.04 higher than the box.
        const glm::vec2 centre = text.empty()
                                     ? glm::vec2((b.x0 + b.x1) * 0.5f, (b.y0 + b.y1) * 0.5f - bh * 0.04f)
                                     : glm::vec2(left + s * 0.5f, (b.y0 + b.y1) * 0.5f - bh * 0.04f);
        paintIcon(c, icon, centre, s, ink);
        left += s + bh * 0.1f;
    }
    if (!text.empty()) {
        TextStyle st;
        st.size = bh * 0.46f;
        st.bold = recipeFlag(d, "bold", true);
        st.fill = Paint(ink);
        // The text box ends where the coloured face ends, above the lip.
        drawTextBlock(
            c, text, {icon.empty() ? b.x0 + bh * 0.3f : left, b.y0, b.x1 - bh * 0.3f, b.y1 - bh * 0.08f}, st);
    }
}

// "icon": a glyph {icon, fill, background, shape: circle | rounded | none, detail}.
void icon(Canvas& c, const nlohmann::json& d) {
    const float m = std::min(c.width(), c.height());
    const glm::vec2 centre{c.width() * 0.5f, c.height() * 0.5f};
    // Only the presence of the key counts: a background that can't be read still gives a button,
    // in the default colour.
    const bool hasBg = d.is_object() && d.contains("background");
    const std::string shape = recipeText(d, "shape", "circle");
    const glm::vec4 bg = recipeColour(d, "background", palette::kButton);
    float glyph = m * 0.9f;
    if (hasBg && shape != "none") {
        const float inset = m * 0.05f;
        // A square around the centre, so that a wide or tall canvas doesn't stretch the button.
        const Box b{centre.x - m * 0.5f + inset, centre.y - m * 0.5f + inset * 0.5f,
                    centre.x + m * 0.5f - inset, centre.y + m * 0.5f - inset * 1.5f};
        paintButtonFace(c, b, shape == "rounded" ? m * 0.22f : m * 0.5f, bg);
        glyph = m * 0.56f;
    }
    const glm::vec4 fill = recipeColour(d, "fill", hasBg ? palette::kButtonText : palette::kWhite);
    const glm::vec4 detail = recipeColour(d, "detail", {0, 0, 0, 0});
    const glm::vec2 at = centre - glm::vec2(0, hasBg ? m * 0.03f : 0.0f);
    // With no button behind it the glyph gets its own shadow, a translucent dark copy slightly
    // lower. It must be painted first to lie underneath.
    if (!hasBg)
        paintIcon(c, recipeText(d, "icon", "star"), at + glm::vec2(0, m * 0.02f), glyph,
                  palette::withAlpha(palette::kInk, 0.35f));
    paintIcon(c, recipeText(d, "icon", "star"), at, glyph, fill, detail);
}

// "label": text on a panel {text, fill (text colour), background, radius, bold, outline}.
void label(Canvas& c, const nlohmann::json& d) {
    const float h = c.height();
    const glm::vec4 bg = recipeColour(d, "background", palette::kPanel);
    if (bg.a > 0) c.roundRect(0, 0, c.width(), h, recipeNumber(d, "radius", h * 0.25f), bg);
    TextStyle st;
    st.size = recipeNumber(d, "size", h * 0.5f);
    st.bold = recipeFlag(d, "bold", true);
    st.fill = Paint(recipeColour(d, "fill", palette::kWhite));
    st.align = parseTextAlign(recipeText(d, "align", "center"));
    // Text without a background gets an outline by default, 7% of its size, to stand out from
    // whatever is behind it.
    st.outline = recipeNumber(d, "outline", bg.a > 0 ? 0.0f : st.size * 0.07f);
    const float pad = h * 0.2f;
    drawTextBlock(c, recipeText(d, "text"), {pad, 0, c.width() - pad, h}, st);
}

// "gradient": {top, bottom} from the top edge to the bottom edge.
void gradient(Canvas& c, const nlohmann::json& d) {
    c.rect(0, 0, c.width(), c.height(),
           Paint::linear({0, 0}, recipeColour(d, "top", palette::kAccent), {0, c.height()},
                         recipeColour(d, "bottom", palette::kWhite)));
}

// "stripes": {colors: [...], width, angle (degrees)} bands across the picture.
void stripes(Canvas& c, const nlohmann::json& d) {
    std::vector<glm::vec4> cols;
    if (d.is_object() && d.contains("colors") && d["colors"].is_array())
        for (size_t i = 0; i < d["colors"].size(); ++i) {
            // recipeColour looks values up by key, so each element is wrapped in an object of its
            // own. An unreadable colour turns white and keeps its place, so the later bands don't
            // shift.
            nlohmann::json one = {{"c", d["colors"][i]}};
            cols.push_back(recipeColour(one, "c", palette::kWhite));
        }
    // Each colour is one pass over the picture: a long list would paint for ever.
    if (cols.size() > kMaxStripeColours) cols.resize(kMaxStripeColours);
    // Covers a missing list as well as an empty one, and keeps the band count used by fmod below
    // above zero.
    if (cols.empty()) cols = {palette::kWhite, palette::kAsphalt};
    // The minimum of 1 keeps the division by w below away from zero.
    const float w = std::max(1.0f, recipeNumber(d, "width", 16));
    const float ang = recipeNumber(d, "angle", 45) * 3.14159265f / 180.0f;
    const glm::vec2 dir{std::cos(ang), std::sin(ang)};
    for (size_t k = 0; k < cols.size(); ++k) {
        const float n = static_cast<float>(cols.size());
        c.fill(
            whole(c),
            [&](glm::vec2 p) {
                // Position across the bands, counted in band widths. With width 16, angle 0 and
                // two colours, x = 40 gives t = 2.5 and f = 0.5: band 0 returns -8, which is
                // inside, and band 1 returns 8, which is outside.
                const float t = glm::dot(p, dir) / w;
                float f = std::fmod(t, n);
                // fmod keeps the sign of t, so points on the negative side are moved up into 0..n.
                // In the same example x = -8 gives -0.5, which becomes 1.5 and falls in band 1.
                if (f < 0) f += n;
                const float lo = static_cast<float>(k), hi = lo + 1;
                // Distance to the band [lo, hi) in units, negative inside.
                return (std::max(lo - f, f - hi)) * w;
            },
            cols[k]);
    }
}

// Anything unknown: a quiet panel, so a missing recipe never looks like a debug texture.
void neutral(Canvas& c, const nlohmann::json&) {
    const float m = std::min(c.width(), c.height());
    paintPanel(c, whole(c), m * 0.18f, palette::kPanel, palette::withAlpha(palette::kWhite, 0.18f),
               std::max(2.0f, m * 0.025f), false);
}

// Initialising this constant runs the lambda, which fills the table at start-up. neutral is not
// entered, so paintRecipe reaches it only when a lookup fails.
const bool kRegistered = [] {
    registerPictureKind("panel", panel);
    registerPictureKind("pill", pill);
    registerPictureKind("icon", icon);
    registerPictureKind("label", label);
    registerPictureKind("gradient", gradient);
    registerPictureKind("stripes", stripes);
    return true;
}();

}  // namespace

// Registering a kind a second time replaces the earlier function.
void registerPictureKind(const std::string& kind, PictureFn fn) {
    kinds()[kind] = std::move(fn);
}
bool isPictureKind(const std::string& kind) {
    return kinds().count(kind) > 0;
}
// One element that isn't a number rejects the whole array. Three elements leave alpha at 1, and
// array values are not clamped to 0..1.
glm::vec4 recipeColour(const nlohmann::json& d, const char* key, glm::vec4 fallback) {
    if (!d.is_object() || !d.contains(key)) return fallback;
    const auto& v = d[key];
    if (v.is_string()) return palette::hex(v.get<std::string>(), fallback);
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        glm::vec4 c{1.0f};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return fallback;
            const double x = v[i].get<double>();
            // Written as a negated comparison so that NaN is rejected too.
            if (!(std::fabs(x) <= 1e9)) return fallback;  // beyond float range the conversion is undefined
            c[static_cast<int>(i)] = static_cast<float>(x);
        }
        return c;
    }
    return fallback;
}

// Only JSON numbers count: a quoted "16" gives the fallback.
float recipeNumber(const nlohmann::json& d, const char* key, float fallback) {
    if (!d.is_object() || !d.contains(key) || !d[key].is_number()) return fallback;
    // Beyond the float range the conversion is undefined; such a value is no usable size either.
    const double v = d[key].get<double>();
    return std::fabs(v) <= 1e9 ? static_cast<float>(v) : fallback;
}

std::string recipeText(const nlohmann::json& d, const char* key, const std::string& fallback) {
    if (!d.is_object() || !d.contains(key) || !d[key].is_string()) return fallback;
    return d[key].get<std::string>();
}

// Only true and false count; 0 and 1 give the fallback.
bool recipeFlag(const nlohmann::json& d, const char* key, bool fallback) {
    if (!d.is_object() || !d.contains(key) || !d[key].is_boolean()) return fallback;
    return d[key].get<bool>();
}

void paintPanel(Canvas& c, Box b, float r, glm::vec4 fill, glm::vec4 stroke, float sw, bool shadow) {
    const float w = b.x1 - b.x0, h = b.y1 - b.y0;
    const float m = std::min(w, h);
    if (shadow)
        c.roundRect(b.x0, b.y0 + m * 0.04f, w, h, r, palette::withAlpha(palette::kInk, 0.35f), m * 0.05f);
    c.roundRect(b.x0, b.y0, w, h, r, fill);
    // The path is moved in by half the stroke width, so a stroke centred on it ends at the edge of
    // the box. A width of 4 on a box 100 wide runs from 2 to 98.
    if (stroke.a > 0 && sw > 0)
        c.roundRectStroke(b.x0 + sw * 0.5f, b.y0 + sw * 0.5f, w - sw, h - sw, r - sw * 0.5f, sw, stroke);
}

// Layers go from back to front: shadow, lip, face, highlight. With a height of 100 the lip is 8:
// the darker shape covers 8 to 100 and the face 0 to 92, so 8 units of the dark colour show below.
// The shadow reaches past the box, so callers leave a margin under it.
void paintButtonFace(Canvas& c, Box b, float r, glm::vec4 fill) {
    const float w = b.x1 - b.x0, h = b.y1 - b.y0;
    const float lip = h * 0.08f;
    c.roundRect(b.x0, b.y0 + lip * 1.2f, w, h, r, palette::withAlpha(palette::kInk, 0.3f), lip * 1.2f);
    c.roundRect(b.x0, b.y0 + lip, w, h - lip, r, palette::shade(fill, 0.72f));
    c.roundRect(b.x0, b.y0, w, h - lip, r,
                Paint::linear({0, b.y0}, palette::shade(fill, 1.12f), {0, b.y1 - lip}, fill));
    // Inset by 0.35 of the lip on all four sides of the face, not of the whole box, which is why
    // the height loses 1.7 lips.
    c.roundRectStroke(b.x0 + lip * 0.35f, b.y0 + lip * 0.35f, w - lip * 0.7f, h - lip * 1.7f, r - lip * 0.35f,
                      lip * 0.3f, palette::withAlpha(palette::kWhite, 0.25f));
}

void paintRecipe(Canvas& c, const nlohmann::json& draw) {
    const std::string kind = recipeText(draw, "kind");
    // find rather than [], which would add an empty function for an unknown kind; isPictureKind
    // would then report it as known.
    auto it = kinds().find(kind);
    if (it == kinds().end())
        neutral(c, draw);
    else
        it->second(c, draw);
}

Canvas paintTexture(const Texture& t, float scale) {
    // A texture with a zero or negative size still gets a canvas of at least 1 by 1.
    Canvas c(static_cast<float>(std::max(1, t.width)), static_cast<float>(std::max(1, t.height)), scale);
    paintRecipe(c, t.draw);
    return c;
}

}  // namespace br
