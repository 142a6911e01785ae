#pragma once
// The meshes a scene file names, read from the file and the prefabs it names alone (nothing is
// built), for drawing them before the scene is loaded.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace br {

struct NamedMesh {
    nlohmann::json recipe;
    bool seeThrough = false;  // its colour lets what lies behind show
    bool textured = false;
};

// Each distinct mesh recipe of the mesh renderers in `file`, its children and the prefabs they name
// (found by `prefab`, null when there is none; each read once, however often or deeply it is named).
std::vector<NamedMesh> meshesNamedIn(const nlohmann::json& file,
                                     const std::function<const nlohmann::json*(const std::string&)>& prefab);

}  // namespace br
