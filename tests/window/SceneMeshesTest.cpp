// The meshes a scene file names, found without loading it: what the window draws ahead of the
// menu so that the menu's first frame finds its meshes on the GPU.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/render/Render.h"
#include "platform/scene/Resources.h"
#include "platform/window/SceneMeshes.h"

namespace br {
namespace {

using nlohmann::json;

std::set<std::string> recipesOf(const std::vector<NamedMesh>& meshes) {
    std::set<std::string> out;
    for (const NamedMesh& m : meshes) out.insert(m.recipe.dump());
    return out;
}

TEST(SceneMeshes, FindsEachRecipeOnceThroughChildrenAndPrefabs) {
    const json box = json::parse(R"({"shape": "box", "size": [1, 2, 3]})");
    const json wheel = json::parse(R"({"shape": "cylinder", "radius": 0.5})");
    const json glass = json::parse(R"({"shape": "box", "size": [1, 1, 0.1]})");
    const json scene = json::parse(R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer", "mesh": {"shape": "box", "size": [1, 2, 3]},
                                      "material": {"color": "#FFFFFF"}}],
         "children": [{"prefab": "bus"}, {"prefab": "bus", "name": "second"},
                      {"name": "B", "components": [{"type": "MeshRenderer",
                                                    "mesh": {"shape": "box", "size": [1, 2, 3]}}]}]},
        {"prefab": "missing"},
        {"name": "C", "components": [{"type": "Camera", "mesh": {"shape": "not a renderer"}}]}
    ]})");
    int reads = 0;
    const json bus = json::parse(R"({"object": {"name": "bus", "components": [
        {"type": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": 0.5},
         "material": {"color": [1, 1, 1, 1], "texture": "Tyre"}},
        {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [1, 1, 0.1]},
         "material": {"color": "#A0C0E080"}}],
        "children": [{"prefab": "bus"}]}})");
    const auto meshes = meshesNamedIn(scene, [&](const std::string& name) -> const json* {
        ++reads;
        return name == "bus" ? &bus : nullptr;
    });
    // The prefab that names itself is read once; the unknown one once, and found empty.
    EXPECT_EQ(reads, 2);
    ASSERT_EQ(meshes.size(), 3u);
    EXPECT_EQ(recipesOf(meshes), (std::set<std::string>{box.dump(), wheel.dump(), glass.dump()}));
    for (const NamedMesh& m : meshes) {
        EXPECT_EQ(m.textured, m.recipe == wheel) << m.recipe;
        EXPECT_EQ(m.seeThrough, m.recipe == glass) << m.recipe;
    }
}

TEST(SceneMeshes, SeeThroughOnlyWhenTheColourSaysSo) {
    const struct {
        json material;
        bool seeThrough;
    } cases[] = {
        {json::parse(R"({"color": "#11223380"})"), true},
        {json::parse(R"({"color": "#112233FF"})"), false},
        {json::parse(R"({"color": "#112233"})"), false},
        {json::parse(R"({"color": [0.1, 0.2, 0.3, 0.5]})"), true},
        {json::parse(R"({"color": [0.1, 0.2, 0.3]})"), false},
        {json("Glass"), false},  // a shared material, named: drawn as it is when the scene loads
        {json(), false},
    };
    for (const auto& c : cases) {
        const json scene = {
            {"objects",
             {{{"components",
                {{{"type", "MeshRenderer"}, {"mesh", {{"shape", "box"}}}, {"material", c.material}}}}}}}};
        const auto meshes = meshesNamedIn(scene, [](const std::string&) { return nullptr; });
        ASSERT_EQ(meshes.size(), 1u) << c.material;
        EXPECT_EQ(meshes[0].seeThrough, c.seeThrough) << c.material;
    }
}

// Every mesh the menu shows when it loads is among those its file names: a change to how scenes
// name their meshes that the walk missed would leave the menu's first frame building them again.
TEST(SceneMeshes, TheMenuFileNamesEveryMeshTheLoadedMenuShows) {
    Registry::instance().resetShared();
    EngineConfig cfg;
    cfg.logToStderr = false;
    Engine engine(cfg);
    Resources& res = engine.resources();
    ASSERT_TRUE(res.sceneExists("Menu")) << "the committed menu scene is missing";
    std::map<std::string, json> prefabs;
    const auto named =
        recipesOf(meshesNamedIn(readJsonFile(res.scenePath("Menu")), [&](const std::string& name) {
            return res.prefabExists(name) ? &(prefabs[name] = readJsonFile(res.prefabPath(name))) : nullptr;
        }));
    ASSERT_TRUE(engine.loadSceneNow("Menu"));
    engine.frame(1.0 / 60.0);
    size_t shown = 0;
    for (const MeshRenderer* mr : engine.activeComponents<MeshRenderer>()) {
        if (mr->mesh.is_null()) continue;
        ++shown;
        EXPECT_TRUE(named.count(mr->mesh.dump()))
            << mr->gameObject().name << ": " << mr->mesh.dump().substr(0, 200);
    }
    EXPECT_GT(shown, 0u);
}

}  // namespace
}  // namespace br
