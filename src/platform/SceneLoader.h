#pragma once
// Builds objects from scene and prefab data. A scene file is
//   {"environment": {...}, "objects": [OBJECT, ...]}
// and a prefab file {"object": OBJECT}, where OBJECT is
//   {"name": "Bus", "tag": "Player", "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//    "components": [{"type": "Rigidbody", "mass": 12000, "enabled": true}, ...],
//    "children": [OBJECT, ...]}
// or {"prefab": "truck1", ...} to place a prefab, with any of the keys above overriding or adding.
// Unknown keys, component types and fields are load errors naming the file and the place.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/FieldCodec.h"

namespace br {

class GameObject;
class Resources;

class SceneLoader {
public:
    // Objects built but not yet live (no creation hooks have run). Throws LoadError.
    static std::vector<std::shared_ptr<GameObject>> buildScene(const nlohmann::json& scene,
                                                               const std::string& file, Resources& resources);
    static std::shared_ptr<GameObject> buildObject(const nlohmann::json& object, const std::string& file,
                                                   Resources& resources);
    static std::shared_ptr<GameObject> buildPrefab(const std::string& name, Resources& resources);

    // Bounds of one load, prefabs included: deeper trees would overflow the stack of the code that
    // walks them, more objects than any level holds many times over are no scene but a flood.
    static constexpr int kMaxNesting = 64;
    static constexpr size_t kMaxObjects = 200000;

private:
    struct Budget {
        int nesting = 0;     // objects above the one being built
        size_t objects = 0;  // objects built so far
    };
    static std::shared_ptr<GameObject> build(const nlohmann::json& j, LoadContext& ctx, Resources& res,
                                             int depth, Budget& budget);
    static void addComponents(GameObject& obj, const nlohmann::json& list, LoadContext& ctx);
    static void addChildren(GameObject& obj, const nlohmann::json& list, LoadContext& ctx, Resources& res,
                            int depth, Budget& budget);
    static void runDeferred(LoadContext& ctx);
};

}  // namespace br
