#pragma once
// Roads: a flat strip along a polyline in the x-z plane, with painted lines and optional raised
// sidewalks. The strip's uv runs 0..1 across (left to right) and one unit per `width` along.
#include <string>
#include <vector>

#include "platform/content/mesh/MeshData.h"

namespace br::mesh {

struct RoadSpec {
    std::vector<glm::vec2> points;  // (x, z), metres
    float width = 7.0f;
    bool closed = false;
    std::string centerLine = "dashed";  // "dashed", "solid", "double" or "none"
    glm::vec4 centerColour{0.949f, 0.949f, 0.949f, 1.0f};
    bool edgeLines = true;
    float sidewalk = 0.0f;  // width of a raised sidewalk on each side, 0 for none
    float curbHeight = 0.15f;
};

MeshData road(const RoadSpec& spec);

// A strip of `width` whose centre runs `offset` to the right of the polyline, at height y.
void addStrip(MeshData& m, const std::vector<glm::vec2>& pts, bool closed, float offset, float width,
              float y);

}  // namespace br::mesh
