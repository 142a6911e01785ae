/*
 * Sweeps flat strips along a polyline to make the road surface, its painted lines and its
 * sidewalks. Each strip is given by an offset to the right of the polyline and a width, so every
 * band follows the same path. Solid strips share mitred corner directions, while dashes are laid
 * out segment by segment. road() sets the mesh colour before each band, because the faces take
 * whatever colour is current when they are added.
 */
#include "platform/content/mesh/RoadMesh.h"

#include <algorithm>
#include <cmath>

#include "platform/content/picture/Palette.h"

namespace br::mesh {

namespace {

// Heading along +z, (0, 1), gives (1, 0), which is +x.
glm::vec2 rightOf(glm::vec2 d) {
    return {d.y, -d.x};
}  // +z forward, +x right

// Drops repeated points, which have no direction.
std::vector<glm::vec2> cleaned(const std::vector<glm::vec2>& pts) {
    std::vector<glm::vec2> out;
    for (auto& p : pts)
        if (out.empty() || glm::length(p - out.back()) > 1e-4f) out.push_back(p);
    return out;
}

// The offset direction at each point: the mitred right-hand normal, its length the miter scale.
std::vector<glm::vec2> miters(const std::vector<glm::vec2>& p, bool closed) {
    const size_t n = p.size();
    std::vector<glm::vec2> out(n);
    for (size_t i = 0; i < n; ++i) {
        // The ends of an open line have one neighbour only, so their direction comes from that
        // single segment.
        const bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        const glm::vec2 dPrev = hasPrev ? glm::normalize(p[i] - p[(i + n - 1) % n]) : glm::vec2(0);
        const glm::vec2 dNext = hasNext ? glm::normalize(p[(i + 1) % n] - p[i]) : glm::vec2(0);
        glm::vec2 t = dPrev + dNext;
        if (glm::length(t) < 1e-5f) t = hasNext ? dNext : dPrev;  // a U-turn: no sensible miter
        t = glm::normalize(t);
        const glm::vec2 r = rightOf(t);
        const glm::vec2 segR = rightOf(hasNext ? dNext : dPrev);
        // Widening by one over the cosine of half the turn keeps the strip's width constant
        // through a corner: a 90 degree turn gives about 1.41. The cap of 2.5 stops sharp turns
        // from throwing out long spikes.
        const float k = std::clamp(1.0f / std::max(glm::dot(r, segR), 1e-3f), 1.0f, 2.5f);
        out[i] = r * k;
    }
    return out;
}

}  // namespace

void addStrip(MeshData& m, const std::vector<glm::vec2>& raw, bool closed, float offset, float width,
              float y) {
    const auto p = cleaned(raw);
    if (p.size() < 2) return;
    const auto mt = miters(p, closed);
    // A closed line has one more segment, from the last point back to the first.
    const size_t n = p.size(), segs = closed ? n : n - 1;
    float v = 0;
    for (size_t i = 0; i < segs; ++i) {
        const size_t j = (i + 1) % n;
        const float len = glm::length(p[j] - p[i]);
        const glm::vec2 l0 = p[i] + mt[i] * (offset - width * 0.5f),
                        r0 = p[i] + mt[i] * (offset + width * 0.5f);
        const glm::vec2 l1 = p[j] + mt[j] * (offset - width * 0.5f),
                        r1 = p[j] + mt[j] * (offset + width * 0.5f);
        // The texture advances by length over width and carries on across corners: a 14 m segment
        // of a 7 m road adds 2.
        const float v1 = v + len / std::max(width, 1e-3f);
        m.quad({l0.x, y, l0.y}, {r0.x, y, r0.y}, {r1.x, y, r1.y}, {l1.x, y, l1.y}, {0, 1, 0}, {0, v}, {1, v},
               {1, v1}, {0, v1});
        v = v1;
    }
}

namespace {

void addDashes(MeshData& m, const std::vector<glm::vec2>& raw, bool closed, float offset, float width,
               float y, float dash, float gap) {
    auto p = cleaned(raw);
    if (p.size() < 2) return;
    // Repeating the first point turns the closing stretch into an ordinary segment.
    if (closed) p.push_back(p.front());
    float phase = 0;  // distance into the current dash-gap period
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const glm::vec2 d = glm::normalize(p[i + 1] - p[i]);
        const glm::vec2 r = rightOf(d);
        const float len = glm::length(p[i + 1] - p[i]);
        float s = 0;
        while (s < len) {
            const float period = dash + gap;
            // The phase is kept from one segment to the next, so the pattern runs on around
            // corners. With a 3 m dash and a 5 m gap, a 4 m segment holds the dash and 1 m of gap,
            // and the next one starts with the remaining 4 m of gap.
            const float inPeriod = std::fmod(phase, period);
            if (inPeriod < dash) {
                // A dash that reaches the end of the segment is cut there and resumes on the next,
                // in the new direction.
                const float e = std::min(len, s + (dash - inPeriod));
                const glm::vec2 a = p[i] + d * s + r * offset, b = p[i] + d * e + r * offset;
                const glm::vec2 h = r * (width * 0.5f);
                m.quad({a.x - h.x, y, a.y - h.y}, {a.x + h.x, y, a.y + h.y}, {b.x + h.x, y, b.y + h.y},
                       {b.x - h.x, y, b.y - h.y}, {0, 1, 0});
                phase += e - s;
                s = e;
            } else {
                const float e = std::min(len, s + (period - inPeriod));
                phase += e - s;
                s = e;
            }
        }
    }
}

void addSidewalk(MeshData& m, const std::vector<glm::vec2>& raw, bool closed, float inner, float outer,
                 float h) {
    // Top surface plus the curb face toward the road.
    addStrip(m, raw, closed, (inner + outer) * 0.5f, outer - inner, h);
    const auto p = cleaned(raw);
    if (p.size() < 2) return;
    const auto mt = miters(p, closed);
    const size_t n = p.size(), segs = closed ? n : n - 1;
    // The sign of inner tells the sides apart. For a 7 m road with 2 m sidewalks the right one
    // spans 3.5 to 5.5 and the left one -5.5 to -3.5, so the curbs stand at 3.5 and -3.5.
    const float side = inner >= 0 ? 1.0f : -1.0f;
    const float edge = inner >= 0 ? inner : outer;  // the curb sits on the edge nearest the road
    for (size_t i = 0; i < segs; ++i) {
        const size_t j = (i + 1) % n;
        const glm::vec2 a = p[i] + mt[i] * edge, b = p[j] + mt[j] * edge;
        const glm::vec2 toRoad = -rightOf(glm::normalize(p[j] - p[i])) * side;
        m.quad({a.x, 0, a.y}, {b.x, 0, b.y}, {b.x, h, b.y}, {a.x, h, a.y}, {toRoad.x, 0, toRoad.y});
    }
}

}  // namespace

MeshData road(const RoadSpec& s) {
    MeshData m;
    m.setTinted();
    addStrip(m, s.points, s.closed, 0.0f, s.width, 0.0f);
    // Lines lie 12 mm above the surface, because coplanar faces would flicker against each other.
    const float lineY = 0.012f, lineW = 0.15f;
    m.setFixed(s.centerColour);
    if (s.centerLine == "dashed")
        addDashes(m, s.points, s.closed, 0.0f, lineW, lineY, 3.0f, 5.0f);
    else if (s.centerLine == "solid")
        addStrip(m, s.points, s.closed, 0.0f, lineW, lineY);
    else if (s.centerLine == "double") {
        addStrip(m, s.points, s.closed, -0.15f, lineW * 0.8f, lineY);
        addStrip(m, s.points, s.closed, 0.15f, lineW * 0.8f, lineY);
    }
    // Edge lines sit 0.35 m in from each side, so narrow roads go without them to keep the middle
    // clear.
    if (s.edgeLines && s.width > 2.0f) {
        m.setFixed(palette::kWhite);
        addStrip(m, s.points, s.closed, -(s.width * 0.5f - 0.35f), 0.12f, lineY);
        addStrip(m, s.points, s.closed, s.width * 0.5f - 0.35f, 0.12f, lineY);
    }
    if (s.sidewalk > 0) {
        m.setFixed(palette::kCurb);
        const float w = s.width * 0.5f;
        addSidewalk(m, s.points, s.closed, w, w + s.sidewalk, s.curbHeight);
        addSidewalk(m, s.points, s.closed, -w - s.sidewalk, -w, s.curbHeight);
    }
    return m;
}

}  // namespace br::mesh
