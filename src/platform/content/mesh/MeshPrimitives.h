#pragma once
// The basic solids, centred on the origin, y up, in metres; all faces tinted by the material.
#include <vector>

#include "platform/content/mesh/MeshData.h"

namespace br::mesh {

MeshData box(glm::vec3 size);
// A box with bevelled edges of `radius`, `segments` facets per bevel.
MeshData roundedBox(glm::vec3 size, float radius, int segments = 2);
// Along y; `segments` facets around.
MeshData cylinder(float radius, float height, int segments = 16);
// Along y, base at -height/2, tip at +height/2; `topRadius` > 0 cuts it flat.
MeshData cone(float radius, float height, int segments = 12, float topRadius = 0.0f);
// An icosphere: `detail` 0 is the 20-face icosahedron, each step splits every face in four.
MeshData sphere(float radius, int detail = 1);
// `height` is the whole length along y, caps included (at least 2 x radius).
MeshData capsule(float radius, float height, int segments = 12);
// Flat on y = 0 facing up, `size` along x and z; uv repeats `tiles` times.
MeshData plane(glm::vec2 size, glm::vec2 tiles = {1, 1});
// A prism along y from an outline in the x-z plane (counter-clockwise seen from above).
MeshData prism(const std::vector<glm::vec2>& outline, float height);

}  // namespace br::mesh
