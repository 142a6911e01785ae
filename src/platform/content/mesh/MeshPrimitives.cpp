/*
 * Generates the basic solids by computing corner points and handing each face to MeshData::tri or
 * quad with a rough outward direction. Those two settle the normal and the winding, so the corners
 * only have to go around the face in order, in either sense. The solids surround the origin, which
 * is why the position of a face's centre can often serve as its outward direction. The mesh colour
 * is left at its default throughout.
 */
#include "platform/content/mesh/MeshPrimitives.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace br::mesh {

namespace {
constexpr float kTau = 6.2831853f;
}

MeshData box(glm::vec3 size) {
    MeshData m;
    const glm::vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            glm::vec3 n(0);
            n[axis] = s;
            // The other two axes follow cyclically, so one loop body covers all six faces: for
            // axis 1 (y), u is 2 (z) and v is 0 (x).
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            glm::vec3 p[4];
            // The signs walk around the face, so neighbouring entries share an edge; quad() would
            // fold over itself in any other order.
            const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                p[k][axis] = s * h[axis];
                p[k][u] = su[k] * h[u];
                p[k][v] = sv[k] * h[v];
            }
            m.quad(p[0], p[1], p[2], p[3], n);
        }
    return m;
}

// Lays a grid over each face of the sharp box, finer near the edges, then pulls every grid point
// onto the rounded surface. Adjacent faces use the same ticks, so their edges meet.
MeshData roundedBox(glm::vec3 size, float radius, int segments) {
    const glm::vec3 h = size * 0.5f;
    // Staying just under half the shortest side keeps the inner box from shrinking to nothing.
    radius = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}) * 0.999f);
    segments = std::clamp(segments, 1, 6);
    if (radius <= 0.0f) return box(size);
    // Grid coordinates of one axis: the flat middle plus `segments` steps through each bevel.
    auto ticks = [&](float half) {
        std::vector<float> t;
        // With half 0.5, radius 0.1 and 2 segments the ticks are -0.5, -0.45, -0.4, 0.4, 0.45 and
        // 0.5, so the flat middle is a single cell.
        for (int k = 0; k <= segments; ++k)
            t.push_back(-half + radius * static_cast<float>(k) / static_cast<float>(segments));
        for (int k = 0; k <= segments; ++k)
            t.push_back(half - radius + radius * static_cast<float>(k) / static_cast<float>(segments));
        return t;
    };
    const glm::vec3 inner = h - glm::vec3(radius);
    auto place = [&](glm::vec3 p) {
        // c is the nearest point of the inner box. Placing the result at distance radius from it
        // leaves face middles flat, and rounds edges into cylinders and corners into spheres.
        const glm::vec3 c = glm::clamp(p, -inner, inner);
        const glm::vec3 d = p - c;
        const float l = glm::length(d);
        return l > 1e-6f ? c + d / l * radius : p;
    };
    MeshData m;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const auto tu = ticks(h[u]), tv = ticks(h[v]);
            for (size_t i = 0; i + 1 < tu.size(); ++i)
                for (size_t j = 0; j + 1 < tv.size(); ++j) {
                    // Cells of almost no width would only yield degenerate faces.
                    if (tu[i + 1] - tu[i] < 1e-6f || tv[j + 1] - tv[j] < 1e-6f) continue;
                    glm::vec3 q[4];
                    const float us[4] = {tu[i], tu[i + 1], tu[i + 1], tu[i]};
                    const float vs[4] = {tv[j], tv[j], tv[j + 1], tv[j + 1]};
                    for (int k = 0; k < 4; ++k) {
                        glm::vec3 p;
                        p[axis] = s * h[axis];
                        p[u] = us[k];
                        p[v] = vs[k];
                        q[k] = place(p);
                    }
                    const glm::vec3 centre = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
                    // Corner patches can collapse to triangles.
                    if (glm::length(q[0] - q[1]) < 1e-5f)
                        m.tri(q[1], q[2], q[3], centre);
                    else if (glm::length(q[2] - q[3]) < 1e-5f)
                        m.tri(q[0], q[1], q[2], centre);
                    else
                        m.quad(q[0], q[1], q[2], q[3], centre);
                }
        }
    return m;
}

MeshData cylinder(float radius, float height, int segments) {
    // A cone whose top is as wide as its base has straight sides and both caps.
    return cone(radius, height, segments, radius);
}

MeshData cone(float radius, float height, int segments, float topRadius) {
    // Limits the facet count to 64 even when the caller asks for more; below 3 there is no solid.
    segments = std::clamp(segments, 3, 64);
    MeshData m;
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
        const glm::vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
        // Points through the middle of the facet, halfway between its two edges.
        const glm::vec3 out = glm::normalize(d0 + d1);
        const float u0 = static_cast<float>(i) / static_cast<float>(segments);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        // A flat top needs four-cornered sides and a cap; a pointed one needs only triangles that
        // meet at the tip.
        if (topRadius > 0) {
            m.quad(d0 * radius + glm::vec3(0, y0, 0), d1 * radius + glm::vec3(0, y0, 0),
                   d1 * topRadius + glm::vec3(0, y1, 0), d0 * topRadius + glm::vec3(0, y1, 0), out, {u0, 0},
                   {u1, 0}, {u1, 1}, {u0, 1});
            m.tri({0, y1, 0}, d0 * topRadius + glm::vec3(0, y1, 0), d1 * topRadius + glm::vec3(0, y1, 0),
                  {0, 1, 0});
        } else {
            // The side of a cone leans upward by radius over height, so the outward hint is tilted
            // to match. The height floor avoids dividing by zero.
            m.tri(d0 * radius + glm::vec3(0, y0, 0), d1 * radius + glm::vec3(0, y0, 0), {0, y1, 0},
                  out + glm::vec3(0, radius / std::max(height, 1e-3f), 0));
        }
        m.tri({0, y0, 0}, d0 * radius + glm::vec3(0, y0, 0), d1 * radius + glm::vec3(0, y0, 0), {0, -1, 0});
    }
    return m;
}

// Starts from an icosahedron and repeatedly splits each triangle in four, pushing new points onto
// the unit sphere. Detail 1 gives 80 faces and the limit of 4 gives 5120. The radius is applied
// only at the end.
MeshData sphere(float radius, int detail) {
    detail = std::clamp(detail, 0, 4);
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<glm::vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : v) p = glm::normalize(p);
    std::vector<glm::uvec3> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                 {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                 {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                 {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (int d = 0; d < detail; ++d) {
        // Remembers the midpoint of each edge for this round, so the two faces that share an edge
        // also share the new vertex.
        std::map<std::pair<unsigned, unsigned>, unsigned> mid;
        auto middle = [&](unsigned a, unsigned b) {
            // Ordering the pair makes edge a-b and edge b-a the same key, since the two faces run
            // along it in opposite directions.
            const auto key = std::minmax(a, b);
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            v.push_back(glm::normalize(v[a] + v[b]));
            return mid[key] = static_cast<unsigned>(v.size() - 1);
        };
        std::vector<glm::uvec3> next;
        for (auto& tri : f) {
            const unsigned a = middle(tri.x, tri.y), b = middle(tri.y, tri.z), c = middle(tri.z, tri.x);
            // Three corner triangles and the central one. They go into a separate list because f
            // is still being walked.
            next.insert(next.end(), {{tri.x, a, c}, {tri.y, b, a}, {tri.z, c, b}, {a, b, c}});
        }
        f = std::move(next);
    }
    MeshData m;
    for (auto& tri : f) {
        const glm::vec3 a = v[tri.x] * radius, b = v[tri.y] * radius, c = v[tri.z] * radius;
        m.tri(a, b, c, a + b + c);
    }
    return m;
}

// Revolves a profile of points around the y axis, joining each neighbouring pair of points with
// one face per segment.
MeshData capsule(float radius, float height, int segments) {
    segments = std::clamp(segments, 4, 48);
    // Half the length of the straight part. It is 0 when the height is no more than twice the
    // radius, which leaves a sphere.
    const float half = std::max(0.0f, height * 0.5f - radius);
    const int rings = 3;  // per cap
    // Profile from the bottom pole to the top pole: (radius, y).
    std::vector<glm::vec2> prof;
    for (int i = 0; i <= rings; ++i) {
        // Runs from -90 degrees at the pole to 0 at the rim, in steps of 30.
        const float a = -kTau * 0.25f + kTau * 0.25f * static_cast<float>(i) / rings;
        prof.push_back({std::cos(a) * radius, std::sin(a) * radius - half});
    }
    for (int i = 0; i <= rings; ++i) {
        const float a = kTau * 0.25f * static_cast<float>(i) / rings;
        prof.push_back({std::cos(a) * radius, std::sin(a) * radius + half});
    }
    MeshData m;
    for (int s = 0; s < segments; ++s) {
        const float a0 = kTau * static_cast<float>(s) / static_cast<float>(segments);
        const float a1 = kTau * static_cast<float>(s + 1) / static_cast<float>(segments);
        const glm::vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
        for (size_t k = 0; k + 1 < prof.size(); ++k) {
            const glm::vec2 p = prof[k], q = prof[k + 1];
            // With no straight part the two rims coincide, and the empty band between them is
            // skipped.
            if (std::abs(q.y - p.y) < 1e-6f && std::abs(q.x - p.x) < 1e-6f) continue;
            const glm::vec3 a = d0 * p.x + glm::vec3(0, p.y, 0), b = d1 * p.x + glm::vec3(0, p.y, 0);
            const glm::vec3 c = d1 * q.x + glm::vec3(0, q.y, 0), d = d0 * q.x + glm::vec3(0, q.y, 0);
            // Measured from the nearest point on the capsule's inner axis, so it is horizontal
            // along the wall and radial on the caps.
            const glm::vec3 out =
                (a + b + c + d) * 0.25f - glm::vec3(0, std::clamp((p.y + q.y) * 0.5f, -half, half), 0);
            // At a pole the two points on that ring fall together, so the face is a triangle.
            if (p.x < 1e-6f)
                m.tri(a, c, d, out);
            else if (q.x < 1e-6f)
                m.tri(a, b, c, out);
            else
                m.quad(a, b, c, d, out);
        }
    }
    return m;
}

MeshData plane(glm::vec2 size, glm::vec2 tiles) {
    MeshData m;
    const glm::vec2 h = size * 0.5f;
    // Seen from above with +z ahead, the picture's top is toward +z and its left toward -x.
    m.quad({-h.x, 0, -h.y}, {h.x, 0, -h.y}, {h.x, 0, h.y}, {-h.x, 0, h.y}, {0, 1, 0}, {0, tiles.y},
           {tiles.x, tiles.y}, {tiles.x, 0}, {0, 0});
    return m;
}

MeshData prism(const std::vector<glm::vec2>& o, float height) {
    MeshData m;
    // Fewer than three points enclose no area, so the mesh stays empty.
    if (o.size() < 3) return m;
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    glm::vec2 c{0};
    for (auto& p : o) c += p;
    c /= static_cast<float>(o.size());
    for (size_t i = 0; i < o.size(); ++i) {
        const glm::vec2 a = o[i], b = o[(i + 1) % o.size()];
        // From the average point toward the middle of the edge. This points outward as long as the
        // outline surrounds that average point.
        const glm::vec2 mid = (a + b) * 0.5f - c;
        m.quad({a.x, y0, a.y}, {b.x, y0, b.y}, {b.x, y1, b.y}, {a.x, y1, a.y}, {mid.x, 0, mid.y});
        // Caps as fans around the centroid (outlines here are convex or star-shaped).
        m.tri({c.x, y1, c.y}, {a.x, y1, a.y}, {b.x, y1, b.y}, {0, 1, 0});
        m.tri({c.x, y0, c.y}, {a.x, y0, a.y}, {b.x, y0, b.y}, {0, -1, 0});
    }
    return m;
}

}  // namespace br::mesh
