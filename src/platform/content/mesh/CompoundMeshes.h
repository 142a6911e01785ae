#pragma once
// Low-poly props built from primitives. Their origin is on the ground (y = 0) at the centre of
// the footprint, +z forward. Parts marked "tinted" take the material's colour; the others keep
// their own colours, which the recipe may override.
#include <nlohmann/json.hpp>

#include "platform/content/mesh/MeshData.h"

namespace br::mesh {

// {"shape": "person", "height": 1.75, "skin", "pants", "hair"}: the shirt is tinted.
MeshData person(const nlohmann::json& j);
// {"shape": "tree", "height": 5, "radius": 1.8, "style": "round" | "pine", "trunk"}: leaves tinted.
MeshData tree(const nlohmann::json& j);
// {"shape": "car", "size": [1.8, 1.5, 4.3]}: the body is tinted.
MeshData car(const nlohmann::json& j);
// {"shape": "bus", "size": [2.55, 3.1, 12], "stripe", "doors": 2}: the body is tinted; doors on the right.
MeshData bus(const nlohmann::json& j);
// {"shape": "house", "size": [8, 6, 8], "floors": 2, "roof": "gable" | "flat", "roofColor", "lit"}: walls
// tinted.
// "detail": "low" gives the house seen from afar: the same outline and colours, flat windows.
MeshData house(const nlohmann::json& j);
// {"shape": "streetLight", "height": 6}: the pole is tinted, the lamp glows.
// "detail": "low" gives the lamp seen from afar: the same outline, a plain head.
MeshData streetLight(const nlohmann::json& j);
// {"shape": "busShelter", "size": [4, 2.5, 1.5]}: the frame is tinted; glass and a sign pole.
MeshData busShelter(const nlohmann::json& j);
// {"shape": "trafficCone", "height": 0.7}: tinted cone with white bands.
MeshData trafficCone(const nlohmann::json& j);
// {"shape": "bush", "radius": 1}: a clump of tinted spheres.
MeshData bush(const nlohmann::json& j);

}  // namespace br::mesh
