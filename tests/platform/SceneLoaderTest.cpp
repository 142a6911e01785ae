// Scenes and prefabs as data: what a file may say, how references resolve, and the one-line
// message a bad file gives.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/SceneLoader.h"
#include "support/TestAssets.h"

using brtest::TestAssets;

namespace {

class Linker : public br::Component {
public:
    br::Ref<br::GameObject> other;
    br::Ref<br::AudioSource> sound;
    std::vector<br::Ref<br::GameObject>> many;
    std::optional<std::string> label;
    glm::vec4 tint{0};
    int count = 0;
};

}  // namespace

BR_COMPONENT(Linker) {
    c.field("other", &Linker::other)
        .field("sound", &Linker::sound)
        .field("many", &Linker::many)
        .field("label", &Linker::label)
        .field("tint", &Linker::tint)
        .field("count", &Linker::count);
}

TEST(SceneLoaderTest, BuildsTransformsComponentsAndResolvesPaths) {
    TestAssets assets;
    assets.prefab("Lamp", {{"name", "Lamp"}, {"children", {{{"name", "Bulb"}}}}});
    assets.scene("S", nlohmann::json::parse(R"({
      "objects": [
        {"name": "Root", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
         "children": [{"name": "Leaf", "tag": "Marker", "position": [0, 0, 1],
                       "components": [{"type": "AudioSource", "clip": "click", "loop": true}]}]},
        {"name": "L", "components": [{"type": "Linker", "other": "/Root/Leaf", "sound": "/Root/Leaf",
                                      "many": ["/Root", "/Street/Bulb"], "label": null, "tint": "#FF000080",
                                      "count": 7, "enabled": false}]},
        {"prefab": "Lamp", "name": "Street", "position": [5, 0, 0]}
      ]})"));
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    br::GameObject* leaf = e->find("Leaf");
    ASSERT_NE(leaf, nullptr);
    // The parent turns +z into +x and doubles distances.
    EXPECT_NEAR(leaf->transform().position().x, 3.0f, 1e-5);
    EXPECT_NEAR(leaf->transform().position().z, 3.0f, 1e-5);
    auto* link = e->find("L")->getComponent<Linker>();
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->enabled);
    EXPECT_EQ(link->other.get(), leaf);
    EXPECT_EQ(link->sound.get(), leaf->getComponent<br::AudioSource>());
    ASSERT_EQ(link->many.size(), 2u);
    EXPECT_EQ(link->many[1].get(), e->find("Bulb"));
    EXPECT_FALSE(link->label.has_value());
    EXPECT_NEAR(link->tint.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(link->count, 7);
    EXPECT_EQ(e->find("Street")->transform().position(), glm::vec3(5, 0, 0));
}

TEST(SceneLoaderTest, BadFilesGiveOneLineNamingTheFileAndThePlace) {
    struct Case {
        const char* scene;
        const char* expected;  // part of the message
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})",
         "at /objects/0/components/0: unknown component type \"NoSuchThing\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "cuont": 1}]}]})",
         "at /objects/0/components/0/cuont: unknown field \"cuont\" of Linker"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "count": "seven"}]}]})",
         "at /objects/0/components/0/count: expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "other": "/Nowhere"}]}]})",
         "at /objects/0/components/0/other: no object at \"/Nowhere\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "sound": "/A"}]}]})",
         "has no component of the field's type"},
        {R"({"objects": [{"name": "A", "colour": "red"}]})",
         "at /objects/0/colour: unknown object key \"colour\""},
        {R"({"objects": [{"prefab": "Missing"}]})", "at /objects/0/prefab: no prefab named \"Missing\""},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})",
         "at /objects/0/position: expected an array of 3"},
        {R"({"things": []})", "unknown scene key \"things\""},
        {"{\"objects\": [\n  {\"name\": \"A\",,}\n]}", "line 2, column"},
    };
    for (const Case& c : cases) {
        TestAssets assets;
        assets.sceneText("Bad", c.scene);
        assets.scene("Good", {{"objects", {{{"name", "Still"}}}}});
        auto e = assets.engine();
        std::vector<std::string> logs;
        e->traceSink = [&](const std::string& ev, const nlohmann::json& f) {
            if (ev == "log") logs.push_back(f["text"]);
        };
        ASSERT_TRUE(e->loadSceneNow("Good"));
        EXPECT_FALSE(e->loadSceneNow("Bad")) << c.scene;
        EXPECT_EQ(e->sceneName(), "Good");  // the current scene stays
        EXPECT_NE(e->find("Still"), nullptr);
        ASSERT_EQ(logs.size(), 1u) << c.scene;
        EXPECT_NE(logs[0].find(assets.dir() + "/scenes/Bad.json"), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(c.expected), std::string::npos) << logs[0];
        EXPECT_EQ(logs[0].find('\n'), std::string::npos) << logs[0];
    }
}

TEST(SceneLoaderTest, APrefabThatPlacesItselfIsAnErrorNotACrash) {
    TestAssets assets;
    assets.prefab("Loop", {{"name", "Loop"}, {"children", {{{"prefab", "Loop"}}}}});
    assets.scene("S", {{"objects", {{{"prefab", "Loop"}}}}});
    auto e = assets.engine();
    EXPECT_FALSE(e->loadSceneNow("S"));
    EXPECT_EQ(e->instantiate("Loop", {0, 0, 0}, {1, 0, 0, 0}), nullptr);
}

// Every scene the game ships must load, with every reference resolved.
TEST(AssetScenesTest, EverySceneFileOfTheGameLoads) {
    br::EngineConfig cfg;
    cfg.logToStderr = false;
    br::Engine e(cfg);
    std::vector<std::string> logs;
    e.traceSink = [&](const std::string& ev, const nlohmann::json& f) {
        if (ev == "log") logs.push_back(f["text"]);
    };
    const auto names = e.resources().sceneNames();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        logs.clear();
        EXPECT_TRUE(e.loadSceneNow(name)) << name << ": " << (logs.empty() ? "" : logs[0]);
        EXPECT_EQ(e.sceneName(), name);
    }
}

TEST(SceneLoaderTest, AnActiveSceneEnvironmentOverridesTheScenesKeys) {
    TestAssets assets;
    assets.scene("S", nlohmann::json::parse(R"({"environment": {"skyTop": "#4FB3D9", "fogDensity": 0.01},
      "objects": [
        {"name": "Night", "active": false,
         "components": [{"type": "SceneEnvironment", "environment": {"skyTop": "#1B2340"}}]}]})"));
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    EXPECT_EQ(e->sceneEnvironment()["skyTop"], "#4FB3D9");
    e->findIncludingInactive("Night")->setActive(true);
    EXPECT_EQ(e->sceneEnvironment()["skyTop"], "#1B2340");
    EXPECT_EQ(e->sceneEnvironment()["fogDensity"], 0.01);
}
