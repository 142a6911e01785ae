// The registry as the game prints it (`busride --registry`): the level builder and outside tools
// read this, so names made in loops must appear one by one, and every field says its type.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Registry.h"
#include "support/RunGame.h"

namespace {

const nlohmann::json& printed() {
    static const nlohmann::json registry = [] {
        const brtest::RunResult r = brtest::runGame({"--registry"});
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::json::parse(r.out);
    }();
    return registry;
}

std::vector<std::string> names(const nlohmann::json& list) {
    std::vector<std::string> out;
    for (auto& e : list) out.push_back(e.is_string() ? e.get<std::string>() : e["name"].get<std::string>());
    return out;
}

}  // namespace

TEST(RegistryJson, TheGamePrintsWhatItRegistersAndNothingElse) {
    // The test binary registers helper classes of its own on top of the game's.
    const nlohmann::json here = br::Registry::instance().describe();
    for (auto& [name, cls] : printed()["classes"].items()) EXPECT_EQ(cls, here["classes"][name]) << name;
    EXPECT_FALSE(printed()["classes"].contains("HookRecorder"));
    EXPECT_GT(printed()["classes"].size(), 50u);
    EXPECT_EQ(printed()["everyComponent"], nlohmann::json::parse(R"([{"name": "enabled", "type": "bool"}])"));
}

TEST(RegistryJson, OperationsAndSharedValuesMadeInLoopsAreListedByTheirOwnNames) {
    const auto& classes = printed()["classes"];
    std::vector<std::string> levelOps;
    for (int n = 1; n <= 20; ++n) levelOps.push_back("Level" + std::to_string(n));
    levelOps.insert(levelOps.end(), {"RightArrow", "LeftArrow"});
    EXPECT_EQ(names(classes["Levelbtns"]["operations"]), levelOps);

    std::vector<std::string> keys = {"myTotalDollars",     "LevelsUnlocked",     "LevelsUnlockedTh_1",
                                     "LevelsUnlockedTh_2", "LevelsUnlockedTh_3", "LevelsUnlockedTh_4",
                                     "Truck2UnLocked",     "Truck3UnLocked",     "Truck4UnLocked",
                                     "Truck5UnLocked"};
    for (int n = 1; n <= 20; ++n) {
        keys.push_back("bestLevel" + std::to_string(n) + "Min");
        keys.push_back("bestLevel" + std::to_string(n) + "Sec");
    }
    EXPECT_EQ(names(classes["gameEnum"]["shared"]), keys);
}

TEST(RegistryJson, FieldsCarryTheTypeTheirCodecReads) {
    struct Case {
        const char *cls, *field, *type;
    };
    const Case cases[] = {
        {"AudioSource", "loop", "bool"},
        {"AICarScript", "CurrentGear", "int"},
        {"AICarScript", "vehicleCenterOfMass", "float"},
        {"Animator", "controller", "string"},
        {"PathFollower", "onArrived", "optional<string>"},
        {"BoxCollider", "center", "vec3"},
        {"UIButton", "size", "vec2"},
        {"Camera", "backgroundColor", "color"},
        {"ScreenTexture", "pixelInset", "rect"},
        {"UIButton", "onClick", "binding"},
        {"MeshRenderer", "material", "material"},
        {"GUI_Pause", "Sound_OnTex", "texture"},
        {"AICarScript", "waypointContainer", "ref<GameObject>"},
        {"VehiclePedal", "vehicle", "ref<VehicleController>"},
        {"AICarScript", "GearRatio", "list<float>"},
        {"VehicleController", "wheels", "list<ref<WheelCollider>>"},
        {"Levelselection", "levelLocks_Th1", "array<ref<GameObject>,5>"},
    };
    const auto& classes = printed()["classes"];
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.field);
        ASSERT_TRUE(classes.contains(c.cls));
        std::string type = "(not listed)";
        for (auto& f : classes[c.cls]["fields"])
            if (f["name"] == c.field) type = f["type"].get<std::string>();
        EXPECT_EQ(type, c.type);
    }
}
