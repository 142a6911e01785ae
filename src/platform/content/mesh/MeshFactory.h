#pragma once
// A MeshRenderer's `mesh` json to a mesh. Shapes (metres):
//   box {size: [x, y, z]}              roundedBox {size, radius, segments}
//   cylinder {radius, height, segments} cone {radius, height, segments, topRadius}
//   sphere {radius, detail}            capsule {radius, height, segments}
//   plane {size: [x, z], tiles: [u, v]}
//   road {points: [[x, z], ...], width, closed, centerLine, centerColor, edgeLines, sidewalk, curbHeight}
//   person, tree, car, bus, house, streetLight, busShelter, trafficCone, bush (see CompoundMeshes.h)
//   group {parts: [{mesh json..., position, rotation (Euler degrees), scale, color}]}: parts with a
//   "color" keep it, the others are tinted.
// The primitives are centred on the origin; the props stand on it.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/mesh/MeshData.h"

namespace br {

// Never fails: a malformed recipe gives a small box, and `error` says why.
MeshData buildMesh(const nlohmann::json& recipe, std::string& error);

}  // namespace br
