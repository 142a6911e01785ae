/*
 * Turns a JSON recipe into a triangle mesh. buildMesh() clears the error and starts build(), which
 * picks a primitive, a road or a compound prop by "shape", and calls itself for the parts of a
 * group. Sizes and counts read here are limited before they reach the primitives. A reported fault
 * does not mean an empty result: build() sets error and goes on with a default or returns a simple
 * box, so the caller has to look at error as well as the mesh.
 */
#include "platform/content/mesh/MeshFactory.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/content/mesh/CompoundMeshes.h"
#include "platform/content/mesh/MeshPrimitives.h"
#include "platform/content/mesh/RoadMesh.h"
#include "platform/content/picture/TexturePainter.h"
#include "platform/core/MathUtil.h"

namespace br {

namespace {

// A missing key or a wrong length leaves out untouched, so the caller's defaults stay. Callers
// pass the address of a vector's x, and n must not exceed its components.
bool readVec(const nlohmann::json& j, const char* key, float* out, int n) {
    if (!j.contains(key) || !j[key].is_array() || j[key].size() != static_cast<size_t>(n)) return false;
    for (int i = 0; i < n; ++i) {
        const auto& v = j[key][static_cast<size_t>(i)];
        // The range is tested as a double, before narrowing: 1e300 does not fit in a float. The
        // negated test also turns NaN away.
        if (!v.is_number() || !(std::fabs(v.get<double>()) <= 1e9)) return false;
        out[i] = v.get<float>();
    }
    return true;
}

// A facet or subdivision count: it sizes the mesh, so data cannot ask for more than a few hundred.
int count(const nlohmann::json& j, const char* key, int fallback, int lo, int hi) {
    // The clamp comes before the cast, so a huge number cannot overflow the int. A cylinder's 1000
    // segments become 256, and 7.9 become 7.
    return static_cast<int>(std::clamp(recipeNumber(j, key, static_cast<float>(fallback)),
                                       static_cast<float>(lo), static_cast<float>(hi)));
}

float positive(const nlohmann::json& j, const char* key, float fallback) {
    // Zero and negative sizes become 0.001, which keeps the shape from collapsing into triangles
    // without area.
    return std::max(1e-3f, recipeNumber(j, key, fallback));
}

MeshData build(const nlohmann::json& j, std::string& error, int depth) {
    if (!j.is_object() || !j.contains("shape") || !j["shape"].is_string()) {
        error = "a mesh needs {\"shape\": ...}";
        return mesh::box({1, 1, 1});
    }
    const std::string shape = j["shape"].get<std::string>();
    if (shape == "box" || shape == "roundedBox") {
        glm::vec3 s{1.0f};
        // A missing size is no fault and gives a unit cube.
        if (j.contains("size") && !readVec(j, "size", &s.x, 3)) error = "box size is [x, y, z]";
        s = glm::max(s, glm::vec3(1e-3f));
        if (shape == "box") return mesh::box(s);
        return mesh::roundedBox(s, recipeNumber(j, "radius", 0.1f), count(j, "segments", 2, 1, 16));
    }
    if (shape == "cylinder")
        return mesh::cylinder(positive(j, "radius", 0.5f), positive(j, "height", 2.0f),
                              count(j, "segments", 16, 3, 256));
    // The top radius may be 0, which ends the cone in a point, so it does not go through
    // positive().
    if (shape == "cone")
        return mesh::cone(positive(j, "radius", 0.5f), positive(j, "height", 1.0f),
                          count(j, "segments", 12, 3, 256), std::max(0.0f, recipeNumber(j, "topRadius", 0)));
    if (shape == "sphere") return mesh::sphere(positive(j, "radius", 0.5f), count(j, "detail", 2, 0, 5));
    if (shape == "capsule") {
        const float r = positive(j, "radius", 0.5f);
        // The height is at least the diameter: a radius of 1.5 without a height gives 3, not 2.
        return mesh::capsule(r, std::max(2 * r, recipeNumber(j, "height", 2.0f)),
                             count(j, "segments", 12, 3, 256));
    }
    if (shape == "plane") {
        glm::vec2 s{10.0f}, tiles{1.0f};
        if (j.contains("size") && !readVec(j, "size", &s.x, 2)) error = "plane size is [x, z]";
        readVec(j, "tiles", &tiles.x, 2);
        return mesh::plane(glm::max(s, glm::vec2(1e-3f)), tiles);
    }
    if (shape == "road") {
        mesh::RoadSpec spec;
        if (j.contains("points") && j["points"].is_array())
            for (const auto& p : j["points"]) {
                if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number() &&
                    std::fabs(p[0].get<double>()) <= 1e9 && std::fabs(p[1].get<double>()) <= 1e9)
                    spec.points.push_back({p[0].get<float>(), p[1].get<float>()});
                else
                    error = "road points are [x, z] pairs";
            }
        // Bad points were dropped above, so three entries with two bad ones end here, and this
        // message replaces theirs.
        if (spec.points.size() < 2) {
            error = "a road needs at least two points";
            return mesh::box({1, 0.02f, 1});
        }
        // The fallbacks are spec's own values, so most road defaults are kept in RoadSpec.
        spec.width = positive(j, "width", spec.width);
        spec.closed = recipeFlag(j, "closed", false);
        spec.centerLine = recipeText(j, "centerLine", spec.centerLine);
        spec.centerColour = recipeColour(j, "centerColor", spec.centerColour);
        spec.edgeLines = recipeFlag(j, "edgeLines", spec.edgeLines);
        spec.sidewalk = std::max(0.0f, recipeNumber(j, "sidewalk", 0));
        spec.curbHeight = std::max(0.0f, recipeNumber(j, "curbHeight", spec.curbHeight));
        return mesh::road(spec);
    }
    if (shape == "person") return mesh::person(j);
    if (shape == "tree") return mesh::tree(j);
    if (shape == "car") return mesh::car(j);
    if (shape == "bus") return mesh::bus(j);
    if (shape == "house") return mesh::house(j);
    if (shape == "streetLight") return mesh::streetLight(j);
    if (shape == "busShelter") return mesh::busShelter(j);
    if (shape == "trafficCone") return mesh::trafficCone(j);
    if (shape == "bush") return mesh::bush(j);
    if (shape == "group") {
        MeshData m;
        // The outermost recipe has depth 0, so groups nest down to depth 4; one at depth 5 gives a
        // box, which bounds the recursion.
        if (depth > 4 || !j.contains("parts") || !j["parts"].is_array()) {
            error = "a group has \"parts\": [...]";
            return mesh::box({1, 1, 1});
        }
        for (const auto& part : j["parts"]) {
            glm::vec3 p{0}, r{0}, s{1};
            if (part.is_object()) {
                readVec(part, "position", &p.x, 3);
                readVec(part, "rotation", &r.x, 3);
                readVec(part, "scale", &s.x, 3);
            }
            // A part is scaled, then turned, then moved, so its own scale does not stretch its
            // position: x = 1 with scale 2 and position 5 lands at 7.
            const glm::mat4 t =
                glm::scale(glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(eulerToQuat(r)), s);
            // The parts share one error, so a later message replaces an earlier one, and the other
            // parts are still built.
            MeshData piece = build(part, error, depth + 1);
            // A colour repaints the whole piece as fixed, even a nested group: a street light
            // given one no longer glows.
            if (part.is_object() && part.contains("color")) {
                m.setFixed(recipeColour(part, "color", glm::vec4(1)));
                m.appendPainted(piece, t);
            } else {
                m.append(piece, t);
            }
        }
        return m;
    }
    error = "unknown mesh shape \"" + shape + "\"";
    return mesh::box({1, 1, 1});
}

}  // namespace

MeshData buildMesh(const nlohmann::json& recipe, std::string& error) {
    error.clear();
    return build(recipe, error, 0);
}

}  // namespace br
