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
//
// An object may keep its children in a file of their own instead, {"childrenFile": "Level3"}: the
// file "Level3.json" in the folder named as the file that names it ("scenes/MainLevel/" for
// "scenes/MainLevel.json"), holding {"children": [OBJECT, ...]}. Those children are built when first
// needed: when the object becomes active in the running scene, or when anything looks at its
// children. So a scene of many levels builds only the one that is played, and what the game sees
// is the same as if all had been built at once: the children's components take their place in the
// engine's order, and their references are resolved against the tops of the load that placed them.
// A search by name passes over unbuilt children whose files cannot hold that name.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/FieldCodec.h"

namespace br {

class Component;
class GameObject;
class Resources;
struct ClassInfo;

// The unbuilt children of an object (GameObject::childrenPending()).
struct PendingChildren {
    std::string file;  // the children's file
    Resources* resources = nullptr;
    // Tops of the load that placed the object (reference paths start there); filled once it is built.
    std::shared_ptr<std::vector<std::weak_ptr<GameObject>>> roots;
    int nesting = 0;      // objects above the children
    int prefabDepth = 0;  // prefabs the object lies within
};
// The class of the marker that holds the place of unbuilt children's components in the engine's
// list (GameObject's childrenMarker_): no hooks, never woken, in no registry.
const ClassInfo& pendingChildrenClass();

class SceneLoader {
public:
    // Objects built but not yet live (no creation hooks have run). Throws LoadError.
    static std::vector<std::shared_ptr<GameObject>> buildScene(const nlohmann::json& scene,
                                                               const std::string& file, Resources& resources);
    static std::shared_ptr<GameObject> buildObject(const nlohmann::json& object, const std::string& file,
                                                   Resources& resources);
    static std::shared_ptr<GameObject> buildPrefab(const std::string& name, Resources& resources);
    // Builds the children of an object whose children are pending and attaches them (first among its
    // children); the engine then takes them into a running scene. A file that cannot be built is
    // logged and leaves the object without those children.
    static std::vector<std::shared_ptr<GameObject>> buildPendingChildren(GameObject& object);
    // False only when the object's children are unbuilt and their file cannot hold an object of that
    // name: a search for it need not build them.
    static bool childrenMayHoldName(const GameObject& object, const std::string& name);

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
    static void keepChildrenPending(GameObject& obj, const nlohmann::json& name, LoadContext& ctx,
                                    Resources& res, int depth, const Budget& budget);
    static void finishLoad(LoadContext& ctx, const std::vector<std::shared_ptr<GameObject>>& roots);
};

}  // namespace br
