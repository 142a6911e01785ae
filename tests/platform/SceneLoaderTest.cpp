// Scenes and prefabs as data: what a file may say, how references resolve, and the one-line
// message a bad file gives.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestAssets.h"

using brtest::TestAssets;

namespace {

// Has one field for each kind of value that the loader test reads: references to an object and to
// a component, a list of references, an optional text, a colour and a number. BR_COMPONENT below
// makes it known by name to scene files.
class Linker : public br::Component {
public:
    br::Ref<br::GameObject> other;
    // Scene files still give the path of an object here; the loader picks the component of this
    // type from that object and reports an error if it has none.
    br::Ref<br::AudioSource> sound;
    std::vector<br::Ref<br::GameObject>> many;
    std::optional<std::string> label;
    // Starts at zero, as does count, so a value that the loader never wrote cannot pass for the
    // one in the scene.
    glm::vec4 tint{0};
    int count = 0;
};

// Notes its object's hooks in one list, to compare the order of two runs.
std::vector<std::string> gHooks;
// Records hooks as text, so that two runs can be compared as plain lists. The owner, the hook and
// the target of its reference all go into an entry, which makes a changed order and a reference
// resolved too late both show up as a difference.
class HookNotes : public br::Component {
public:
    br::Ref<br::GameObject> other;
    std::string findOnWaking;  // an object looked up while the scene wakes
    // The note is taken before the search, so anything that the search itself causes to wake would
    // appear after this entry.
    void awake() override {
        note("awake");
        if (!findOnWaking.empty()) {
            br::GameObject* found = br::engine().find(findOnWaking);
            // The full path is noted and not just the name, because it also proves that the object
            // already hangs in its right place in the scene.
            note("found " + (found ? found->path() : std::string("nothing")));
        }
    }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void onDestroy() override { note("destroy"); }
    void note(const std::string& what) {
        // Gives entries such as "S1.awake>Mid". The suffix is left out when the reference is
        // empty, so an unresolved reference changes the text.
        gHooks.push_back(gameObject().name + "." + what + (other ? ">" + other.get()->name : ""));
    }
};

// The scene `S` with the children of "Shown" and "Hidden" inline, or each in a file of its own.
void writeTwoFormScene(const TestAssets& assets, bool inFiles) {
    // Built once and used for both forms, so that the two scenes differ in nothing but where the
    // children are kept.
    const nlohmann::json notes = nlohmann::json::array({{{"type", "HookNotes"}}});
    // S1 and S2 refer to objects outside their own list, one beside "Shown" and one at the root
    // after it, so their file cannot be resolved by itself.
    const nlohmann::json shown = nlohmann::json::parse(R"([
        {"name": "S1", "components": [{"type": "HookNotes", "other": "/Root/Mid"}],
         "children": [{"name": "S11", "components": [{"type": "HookNotes"}]}]},
        {"name": "S2", "components": [{"type": "HookNotes", "other": "/Tail"}]}])");
    // H1 refers to S11, which in the file form lives in the file of the other object. H2 is
    // inactive by itself, so showing "Hidden" is not enough to wake it.
    const nlohmann::json hidden = nlohmann::json::parse(R"([
        {"name": "H1", "components": [{"type": "HookNotes", "other": "/Root/Shown/S1/S11"}]},
        {"name": "H2", "active": false, "components": [{"type": "HookNotes"}]}])");
    nlohmann::json s{{"name", "Shown"}, {"components", notes}};
    nlohmann::json h{{"name", "Hidden"}, {"active", false}, {"components", notes}};
    if (inFiles) {
        // Files with children lie in a directory named after the scene, and "childrenFile" gives
        // the bare name: "Shown" in scene S means scenes/S/Shown.json.
        std::filesystem::create_directories(assets.dir() + "/scenes/S");
        assets.write("scenes/S/Shown.json", nlohmann::json{{"children", shown}}.dump());
        assets.write("scenes/S/Hidden.json", nlohmann::json{{"children", hidden}}.dump());
        s["childrenFile"] = "Shown";
        h["childrenFile"] = "Hidden";
    } else {
        s["children"] = shown;
        h["children"] = hidden;
    }
    // The first to wake looks into the children of "Shown" before their turn to wake.
    const nlohmann::json finder = nlohmann::json::array({{{"type", "HookNotes"}, {"findOnWaking", "S11"}}});
    // "Mid" and "Tail" come after the objects that refer to them, so references have to work
    // forwards in scene order.
    assets.scene("S", {{"objects",
                        {{{"name", "Root"}, {"components", finder}, {"children", {s, h, {{"name", "Mid"}}}}},
                         {{"name", "Tail"}, {"components", notes}}}}});
}

}  // namespace

// Ties the keys of a scene file to the members. The type name given here is also what "type" has
// to say in a scene.
BR_COMPONENT(HookNotes) {
    c.field("other", &HookNotes::other).field("findOnWaking", &HookNotes::findOnWaking);
}

// A key that is not listed here is refused, as "cuont" is in the test of bad files. "enabled" is
// accepted without being listed, since it belongs to components in general.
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
    // "L" refers to /Street/Bulb although "Street" is placed after it and gets "Bulb" from a
    // prefab. Paths can therefore be resolved only once all objects exist, and under the name
    // given by the placement, not the prefab's own "Lamp".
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
    // The local offset (0, 0, 1) is doubled to (0, 0, 2), turned to (2, 0, 0) and added to the
    // parent's (1, 2, 3), which gives (3, 2, 3). The tolerance is for the rounding of the
    // rotation.
    EXPECT_NEAR(leaf->transform().position().z, 3.0f, 1e-5);
    auto* link = e->find("L")->getComponent<Linker>();
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->enabled);
    EXPECT_EQ(link->other.get(), leaf);
    // The same path as for "other", but the field's type makes the loader go on to the AudioSource
    // on that object.
    EXPECT_EQ(link->sound.get(), leaf->getComponent<br::AudioSource>());
    ASSERT_EQ(link->many.size(), 2u);
    EXPECT_EQ(link->many[1].get(), e->find("Bulb"));
    EXPECT_FALSE(link->label.has_value());
    // The last two hex digits are the alpha: 80 is 128, and 128 of 255 is about 0.502.
    EXPECT_NEAR(link->tint.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(link->count, 7);
    // The placement's position and name replace those of the prefab.
    EXPECT_EQ(e->find("Street")->transform().position(), glm::vec3(5, 0, 0));
}

// A bad scene is reported once, with its file and the place in it, and does not disturb the scene
// that is running.
TEST(SceneLoaderTest, BadFilesGiveOneLineNamingTheFileAndThePlace) {
    struct Case {
        const char* scene;
        const char* expected;  // part of the message
    };
    // Places are written as paths into the JSON, such as /objects/0/components/0/count, with
    // positions counted from 0. Text that is not valid JSON has no such path, so the last row
    // expects a line and column instead; its double comma is on the second line.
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
        // A valid scene to stand on, so that the test can see whether the failed load left it
        // alone.
        assets.scene("Good", {{"objects", {{{"name", "Still"}}}}});
        auto e = assets.engine();
        std::vector<std::string> logs;
        // The sink receives all trace events; only those named "log" carry a message for people.
        e->traceSink = [&](const std::string& ev, const nlohmann::json& f) {
            if (ev == "log") logs.push_back(f["text"]);
        };
        ASSERT_TRUE(e->loadSceneNow("Good"));
        EXPECT_FALSE(e->loadSceneNow("Bad")) << c.scene;
        EXPECT_EQ(e->sceneName(), "Good");  // the current scene stays
        // The name alone would not show a scene emptied halfway, so one of its objects is looked
        // up too.
        EXPECT_NE(e->find("Still"), nullptr);
        // Exactly one message for both loads together, which also means that the good scene logged
        // nothing.
        ASSERT_EQ(logs.size(), 1u) << c.scene;
        EXPECT_NE(logs[0].find(assets.dir() + "/scenes/Bad.json"), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(c.expected), std::string::npos) << logs[0];
        EXPECT_EQ(logs[0].find('\n'), std::string::npos) << logs[0];
    }
}

// A prefab that contains itself would unfold without end, so the loader has to notice the cycle.
// Both ways in are tried, from a scene and by a direct call.
TEST(SceneLoaderTest, APrefabThatPlacesItselfIsAnErrorNotACrash) {
    TestAssets assets;
    assets.prefab("Loop", {{"name", "Loop"}, {"children", {{{"prefab", "Loop"}}}}});
    assets.scene("S", {{"objects", {{{"prefab", "Loop"}}}}});
    auto e = assets.engine();
    EXPECT_FALSE(e->loadSceneNow("S"));
    // A direct call has no load to fail, so the error shows as a null result.
    EXPECT_EQ(e->instantiate("Loop", {0, 0, 0}, {1, 0, 0, 0}), nullptr);
}

// Every scene the game ships must load, with every reference resolved.
TEST(AssetScenesTest, EverySceneFileOfTheGameLoads) {
    // Apart from the log setting this is the default configuration, so the engine reads the game's
    // own assets and not a test directory.
    br::EngineConfig cfg;
    cfg.logToStderr = false;
    br::Engine e(cfg);
    std::vector<std::string> logs;
    e.traceSink = [&](const std::string& ev, const nlohmann::json& f) {
        if (ev == "log") logs.push_back(f["text"]);
    };
    const auto names = e.resources().sceneNames();
    // Without this, a wrong asset path would give no names and the loop would pass without testing
    // anything.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        // Keeps a message from being blamed on the scenes that come after it.
        logs.clear();
        EXPECT_TRUE(e.loadSceneNow(name)) << name << ": " << (logs.empty() ? "" : logs[0]);
        EXPECT_EQ(e.sceneName(), name);
        // Children kept in files of their own are built by a walk over everything.
        size_t objects = 0;
        // The walk is there for its side effect: it makes the engine build children that were left
        // waiting in their own files. The count is used only in the failure text.
        e.forEachObject([&](br::GameObject&) { ++objects; });
        // Checked after the walk, because a bad file of children does not fail the load when its
        // object is inactive; it is only logged once the children are built.
        EXPECT_TRUE(logs.empty()) << name << ": " << (logs.empty() ? "" : logs[0]) << " (" << objects << ")";
    }
}

TEST(SceneLoaderTest, AnActiveSceneEnvironmentOverridesTheScenesKeys) {
    TestAssets assets;
    // "Night" starts inactive and overrides only one of the two keys, so both the switch and the
    // fallback can be seen.
    assets.scene("S", nlohmann::json::parse(R"({"environment": {"skyTop": "#4FB3D9", "fogDensity": 0.01},
      "objects": [
        {"name": "Night", "active": false,
         "components": [{"type": "SceneEnvironment", "environment": {"skyTop": "#1B2340"}}]}]})"));
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    EXPECT_EQ(e->sceneEnvironment()["skyTop"], "#4FB3D9");
    // The search that includes inactive objects is needed, since find would not return "Night"
    // yet.
    e->findIncludingInactive("Night")->setActive(true);
    EXPECT_EQ(e->sceneEnvironment()["skyTop"], "#1B2340");
    // The override works key by key: the component says nothing about fogDensity, so the scene's
    // value stays.
    EXPECT_EQ(e->sceneEnvironment()["fogDensity"], 0.01);
}

// Children kept in a file of their own are built only when needed, and the game cannot tell: every
// hook comes in the same order, with the same references, as when the children are in the scene file.
TEST(SceneLoaderTest, ChildrenInTheirOwnFileWakeAsIfTheyHadBeenThereAllAlong) {
    // Indexed by the bool of the loop: [0] holds the run with children inline, [1] the run with
    // children in files.
    std::vector<std::string> runs[2];
    for (bool inFiles : {false, true}) {
        TestAssets assets;
        writeTwoFormScene(assets, inFiles);
        auto e = assets.engine();
        std::vector<std::string> logs;
        e->traceSink = [&](const std::string& ev, const nlohmann::json& f) {
            if (ev == "log") logs.push_back(f["text"]);
        };
        // The list is global and outlives the engine of the previous pass, so each run has to
        // start it afresh.
        gHooks.clear();
        ASSERT_TRUE(e->loadSceneNow("S")) << logs[0];
        br::GameObject* hidden = e->findIncludingInactive("Hidden");
        ASSERT_NE(hidden, nullptr);
        // In the inline form there is nothing to wait for, so the expected value is the form
        // itself.
        EXPECT_EQ(hidden->childrenPending(), inFiles);  // inactive: not built yet
        EXPECT_FALSE(e->findIncludingInactive("Shown")->childrenPending());
        brtest::frames(*e, 2);
        // Markers split the list into phases. A hook that came a step too early or too late would
        // land on the other side of a marker, and the runs would differ.
        gHooks.push_back("-- Hidden shown");
        hidden->setActive(true);
        // Activation builds the children at once and does not wait for the next frame.
        EXPECT_FALSE(hidden->childrenPending());
        brtest::frames(*e, 2);
        gHooks.push_back("-- H2 shown, Shown hidden");
        e->findIncludingInactive("H2")->setActive(true);
        e->find("Shown")->setActive(false);
        brtest::frames(*e, 1);
        gHooks.push_back("-- next scene");
        // Loading an empty scene takes down all the objects, so the destroy hooks and their order
        // are compared as well.
        assets.scene("Empty", {{"objects", nlohmann::json::array()}});
        ASSERT_TRUE(e->loadSceneNow("Empty"));
        EXPECT_TRUE(logs.empty()) << logs[0];
        runs[inFiles] = gHooks;
    }
    // The inline form sets the standard. The checks that follow look for certain entries, since
    // two runs that were wrong in the same way would still be equal.
    EXPECT_EQ(runs[1], runs[0]);
    // References from a file reach the scene file's objects and another file's.
    EXPECT_NE(std::find(runs[1].begin(), runs[1].end(), "S1.awake>Mid"), runs[1].end());
    // A reference from one file of children into another.
    EXPECT_NE(std::find(runs[1].begin(), runs[1].end(), "H1.awake>S11"), runs[1].end());
    // "Root" wakes first, and its search already finds S11 at its final path, deep inside the
    // children of "Shown".
    EXPECT_NE(std::find(runs[1].begin(), runs[1].end(), "Root.found /Root/Shown/S1/S11"), runs[1].end());
}

// A search by name builds no file that cannot hold the name, and still finds the first object of that
// name in scene order, also one that a prefab placed in such a file brings.
TEST(SceneLoaderTest, ASearchByNameBuildsOnlyTheFilesThatMayHoldTheName) {
    TestAssets assets;
    // "Counter" is named only here and not in Q.json, which just places the prefab. The search has
    // to take the contents of placed prefabs into account to know that this file may hold the
    // name.
    assets.prefab("Kiosk", {{"name", "Kiosk"}, {"children", {{{"name", "Counter"}}}}});
    std::filesystem::create_directories(assets.dir() + "/scenes/S");
    assets.write("scenes/S/P.json", R"({"children": [{"name": "Twin", "children": [{"name": "Deep"}]}]})");
    assets.write("scenes/S/Q.json",
                 R"({"children": [{"name": "Other"}, {"prefab": "Kiosk", "position": [1, 0, 0]}]})");
    // Two objects are called "Twin": an active one at the root, and one in the file of "P", which
    // comes earlier in scene order.
    assets.scene("S", nlohmann::json::parse(R"({"objects": [
        {"name": "P", "active": false, "childrenFile": "P"},
        {"name": "Q", "active": false, "childrenFile": "Q"},
        {"name": "Twin"}]})"));
    auto e = assets.engine();
    ASSERT_TRUE(e->loadSceneNow("S"));
    br::GameObject* p = e->findIncludingInactive("P");
    br::GameObject* q = e->findIncludingInactive("Q");
    EXPECT_EQ(e->find("Twin")->parent(), nullptr);  // the active one
    EXPECT_TRUE(p->childrenPending());              // an active-only search never looks inside
    // A name that is nowhere makes the search go through the whole scene, and still neither file
    // may be built for it.
    EXPECT_EQ(e->findIncludingInactive("Nobody"), nullptr);
    EXPECT_TRUE(p->childrenPending());
    EXPECT_TRUE(q->childrenPending());
    // Although a built "Twin" exists at the root, the one under "P" comes first, so the search
    // must build that file and not settle for the object at hand.
    EXPECT_EQ(e->findIncludingInactive("Twin")->parent(), p);  // first in scene order
    EXPECT_FALSE(p->childrenPending());
    EXPECT_TRUE(q->childrenPending());
    br::GameObject* counter = e->findIncludingInactive("Counter");
    ASSERT_NE(counter, nullptr);
    // The chain is Counter, Kiosk, Q: the prefab's root stands between the child and the object
    // that owns the file.
    EXPECT_EQ(counter->parent()->parent(), q);
    // "Q" has no position of its own, so the placement's position in the file is also the world
    // position.
    EXPECT_EQ(counter->parent()->transform().position(), glm::vec3(1, 0, 0));
    // A reference into the children, or a look at them, builds them too; an object destroyed unbuilt
    // goes quietly.
    TestAssets more;
    std::filesystem::create_directories(more.dir() + "/scenes/S");
    more.write("scenes/S/R.json", R"({"children": [{"name": "R1"}, {"name": "R2"}]})");
    // Three objects name the same file. Each gets children of its own, and each is built or left
    // waiting independently of the others.
    more.scene("S", nlohmann::json::parse(R"({"objects": [
        {"name": "R", "active": false, "childrenFile": "R"},
        {"name": "Look", "active": false, "childrenFile": "R"},
        {"name": "Gone", "active": false, "childrenFile": "R"},
        {"name": "L", "components": [{"type": "Linker", "other": "/R/R2"}]}]})"));
    auto e2 = more.engine();
    ASSERT_TRUE(e2->loadSceneNow("S"));
    br::GameObject* r = e2->findIncludingInactive("R");
    // "R" is inactive and nobody searched for it; the reference from "L" into its children made
    // the load build them.
    EXPECT_FALSE(r->childrenPending());
    EXPECT_EQ(e2->find("L")->getComponent<Linker>()->other.get(), r->findChild("R2"));
    br::GameObject* look = e2->findIncludingInactive("Look");
    EXPECT_TRUE(look->childrenPending());
    // Asking for the children builds them, so the check that they are still pending has to come
    // first.
    EXPECT_EQ(look->children().size(), 2u);
    e2->destroy(e2->findIncludingInactive("Gone"));
    // Frames run before the lookup, so that a removal put off until the end of a frame is done as
    // well.
    brtest::frames(*e2, 2);
    EXPECT_EQ(e2->findIncludingInactive("Gone"), nullptr);
    // "R2" now exists under both "R" and "Look", and the one under "R" comes first in scene order.
    EXPECT_EQ(e2->findIncludingInactive("R2")->parent(), r);
}

// When the error shows depends on when the file is needed: for an active object it fails the load,
// for an inactive one it comes up on activation and costs only the children.
TEST(SceneLoaderTest, ABadChildrenFileFailsTheLoadOrLeavesItsObjectEmpty) {
    struct Case {
        const char* scene;
        const char* file;      // scenes/S/F.json, or nullptr for none
        bool loads;            // else the load fails with the message
        const char* expected;  // part of the one log line
    };
    // Inactive, so the load does not build its children and a bad file goes unnoticed at first.
    const char* kHidden = R"({"name": "B", "active": false, "childrenFile": "F"})";
    // In the row with both "children" and "childrenFile" the file exists and is valid, so the only
    // thing left to object to is having both.
    const Case cases[] = {
        {R"({"name": "B", "childrenFile": "F"})", nullptr, false, "there is no file"},
        {R"({"name": "B", "childrenFile": "../F"})", nullptr, false,
         "/objects/0/childrenFile: expected the name"},
        {R"({"name": "B", "childrenFile": "F", "children": []})", "{\"children\": []}", false, "not both"},
        // Found only when built: logged, and the game goes on without those children.
        {kHidden, "{\"children\": [{\"name\": \"X\",,}]}", true, "cannot build the children of /B: "},
        {kHidden, R"({"children": [{"components": [{"type": "Nope"}]}]})", true,
         "S/F.json: at /children/0/components/0: unknown component type"},
        {kHidden, R"({"kids": []})", true, "unknown key \"kids\""},
        {kHidden, R"({"children": [{"name": "X", "components": [{"type": "Linker", "other": "/Nowhere"}]}]})",
         true, "no object at \"/Nowhere\""},
    };
    for (const Case& c : cases) {
        TestAssets assets;
        std::filesystem::create_directories(assets.dir() + "/scenes/S");
        if (c.file) assets.write("scenes/S/F.json", c.file);
        // Joined as text because each row holds the JSON of a single object and the scene wraps it
        // in a list.
        assets.sceneText("S", std::string(R"({"objects": [)") + c.scene + "]}");
        auto e = assets.engine();
        std::vector<std::string> logs;
        e->traceSink = [&](const std::string& ev, const nlohmann::json& f) {
            if (ev == "log") logs.push_back(f["text"]);
        };
        EXPECT_EQ(e->loadSceneNow("S"), c.loads) << c.scene;
        if (c.loads) {
            // Nothing has been reported yet, as the broken file has not been built.
            EXPECT_TRUE(logs.empty()) << c.file;
            brtest::frames(*e, 1);
            br::GameObject* b = e->findIncludingInactive("B");
            // This is the moment of failure for the hidden rows: the children are built, the error
            // is logged and the game goes on.
            b->setActive(true);
            // In the last row "X" itself is well formed and only its reference is wrong, yet it
            // must not stay behind: either all the children are there or none.
            EXPECT_TRUE(b->children().empty()) << c.file;
            // Another frame gives the engine a chance to try again; the single message demanded
            // below shows that it does not repeat the error.
            brtest::frames(*e, 1);
        }
        // Shared by both kinds of row: one message in all, whether it came from the load or from
        // the activation.
        ASSERT_EQ(logs.size(), 1u) << c.scene << " " << (c.file ? c.file : "");
        EXPECT_NE(logs[0].find(c.expected), std::string::npos) << logs[0];
        EXPECT_EQ(logs[0].find('\n'), std::string::npos) << logs[0];
    }
}
