// The registry as the game prints it (`busride --registry`): the level builder and outside tools
// read this, so names made in loops must appear one by one, and every field says its type.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "controls/multitouch.h"
#include "level/JControlledCar.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"
#include "state/Catalog.h"
#include "state/Loading.h"
#include "support/RunGame.h"

namespace {

// The static local runs the game once, on the first call, and later calls in this process share
// the parsed result. If parsing throws, the static stays uninitialised and the next call runs the
// game again.
const nlohmann::json& printed() {
    static const nlohmann::json registry = [] {
        const brtest::RunResult r = brtest::runGame({"--registry"});
        // EXPECT rather than ASSERT, because ASSERT macros return without a value and this lambda
        // must return JSON. A bad exit status is therefore recorded and parsing is still tried.
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::json::parse(r.out);
    }();
    return registry;
}

// Takes a list of plain strings or a list of objects and keeps its order. Each object must have a
// "name" key, since indexing const JSON cannot insert a missing one.
std::vector<std::string> names(const nlohmann::json& list) {
    std::vector<std::string> out;
    for (auto& e : list) out.push_back(e.is_string() ? e.get<std::string>() : e["name"].get<std::string>());
    return out;
}

}  // namespace

TEST(RegistryJson, TheGamePrintsWhatItRegistersAndNothingElse) {
    // The test binary registers helper classes of its own on top of the game's.
    const nlohmann::json here = br::Registry::instance().describe();
    // The comparison goes one way, from the printed classes to those registered here, so the extra
    // helper classes in this binary do not fail it.
    for (auto& [name, cls] : printed()["classes"].items()) EXPECT_EQ(cls, here["classes"][name]) << name;
    EXPECT_FALSE(printed()["classes"].contains("HookRecorder"));
    // Without a lower bound, an empty class list would pass the loop above with nothing compared.
    EXPECT_GT(printed()["classes"].size(), 50u);
    EXPECT_EQ(printed()["everyComponent"], nlohmann::json::parse(R"([{"name": "enabled", "type": "bool"}])"));
}

// The level builder takes the levels and buses from here: it must be the game's own catalogue,
// and the names a scene uses for each level and bus must follow it.
TEST(RegistryJson, TheGamePrintsItsCatalogueAndNamesEveryLevelAndBusOfIt) {
    EXPECT_EQ(printed()["catalog"], catalog::describe());
    const auto& classes = printed()["classes"];
    // Matches whole names, so "Level1" is not found through "Level10".
    const auto has = [](const nlohmann::json& list, const std::string& name) {
        const std::vector<std::string> all = names(list);
        return std::find(all.begin(), all.end(), name) != all.end();
    };
    // The catalogue gives levels as a number but buses as a list, hence the two ways of counting.
    const int levels = printed()["catalog"]["levels"],
              buses = static_cast<int>(printed()["catalog"]["buses"].size());
    // Goes one past the last level to catch a surplus name: with 5 levels, Level5 must exist and
    // Level6 must not.
    for (int n = 1; n <= levels + 1; ++n) {
        EXPECT_EQ(has(classes["Levelbtns"]["operations"], "Level" + std::to_string(n)), n <= levels) << n;
        // Locks start at 2, so Lock1 must be absent as well as the one past the last level.
        EXPECT_EQ(has(classes["levellocksnew"]["fields"], "Lock" + std::to_string(n)), n >= 2 && n <= levels)
            << n;
        EXPECT_EQ(has(classes["gameEnum"]["shared"], "bestLevel" + std::to_string(n) + "Min"), n <= levels)
            << n;
    }
    // There is one buy button fewer than there are buses: with 4 buses, Buybtn1 to Buybtn3 exist
    // and Buybtn4 does not.
    for (int k = 1; k <= buses; ++k)
        EXPECT_EQ(has(classes["MenuGUI_FT"]["fields"], "Buybtn" + std::to_string(k)), k < buses) << k;
}

TEST(RegistryJson, FieldsCarryTheTypeTheirCodecReads) {
    struct Case {
        const char *cls, *field, *type;
    };
    // Type names nest, as in a list of refs, and a fixed array carries its length after the comma.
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
        // This placeholder stays if no field matches, so a missing field fails with a readable
        // message instead of passing unnoticed.
        std::string type = "(not listed)";
        for (auto& f : classes[c.cls]["fields"])
            if (f["name"] == c.field) type = f["type"].get<std::string>();
        EXPECT_EQ(type, c.type);
    }
}

// A class with one of each kind of registration the game's classes use.
namespace {
// Deriving from UIElement lets the tests check that inherited fields are registered along with its
// own.
class RegistryProbe : public br::UIElement {
public:
    // The reset test expects this initial value and the label's to come back, so change them
    // together with it.
    static inline int counter = 7;
    static inline std::string label = "start";
    static inline const std::string kKey = "key";
    std::array<int, 3> slots{};
    std::vector<int> picked;
    // Records the index it was given, which shows afterwards which operations ran and in what
    // order.
    void pick(int k) { picked.push_back(k); }
};
void rewindProbe(RegistryProbe& p) {
    p.picked.clear();
}
}  // namespace

BR_COMPONENT(RegistryProbe) {
    // Both ends of an indexed range are included: 1 to 3 gives Slot1 to Slot3, and k - 1 maps them
    // to slots[0] to slots[2]. The "auto&" return type matters, as plain deduction would return a
    // copy of the element.
    c.base<br::UIElement>()
        .fieldIndexed(
            "Slot", 1, 3, [](RegistryProbe & self, int k) -> auto& { return self.slots[k - 1]; })
        .opIndexed("Pick", 2, 4, [](RegistryProbe& self, int k) { self.pick(k); })
        .op("Rewind", &rewindProbe)
        .op("PickTen", [](RegistryProbe& self) { self.pick(10); })
        .shared("counter", &RegistryProbe::counter)
        .shared("label", &RegistryProbe::label)
        .shared("key", &RegistryProbe::kKey);
}

TEST(RegistryBuilder, BaseFieldsFamiliesAndLambdasRegisterOneNameEach) {
    const br::ClassInfo* info = br::Registry::instance().find("RegistryProbe");
    ASSERT_NE(info, nullptr);
    // The order is checked too: base class fields come first, then the class's own.
    EXPECT_EQ(names(br::Registry::instance().describe()["classes"]["RegistryProbe"]["fields"]),
              (std::vector<std::string>{"size", "anchor", "color", "layer", "coversScreen", "Slot1", "Slot2",
                                        "Slot3"}));
    std::vector<std::string> ops;
    for (auto& o : info->operations) ops.push_back(o.name);
    EXPECT_EQ(ops, (std::vector<std::string>{"Pick2", "Pick3", "Pick4", "Rewind", "PickTen"}));

    // Each name reaches its own member and its own index, through the base class too.
    RegistryProbe probe;
    probe.size = {30, 40};
    probe.slots = {5, 6, 7};
    EXPECT_EQ(info->field("size")->write(probe), nlohmann::json::parse("[30.0, 40.0]"));
    EXPECT_EQ(info->field("Slot2")->write(probe), 6);
    // Pick4 is called before Pick2 so that the recorded 4, 2, 10 proves each operation kept its
    // own index.
    info->operation("Pick4")->call(probe, "");
    info->operation("Pick2")->call(probe, "");
    info->operation("PickTen")->call(probe, "");
    EXPECT_EQ(probe.picked, (std::vector<int>{4, 2, 10}));
    info->operation("Rewind")->call(probe, "");
    EXPECT_TRUE(probe.picked.empty());

    // The UI elements take their shared fields from the base class, in the same order as before.
    for (const char* cls : {"UIImage", "UIText", "UIButton"}) {
        const auto fields = names(br::Registry::instance().describe()["classes"][cls]["fields"]);
        // Must be an ASSERT, since begin() + 3 below would run past the end of a shorter list.
        ASSERT_GE(fields.size(), 3u) << cls;
        EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 3),
                  (std::vector<std::string>{"size", "anchor", "color"}))
            << cls;
    }
}

TEST(RegistryBuilder, SharedValuesResetToWhatTheyWereAtRegistration) {
    RegistryProbe::counter = 99;
    RegistryProbe::label = "changed";
    JControlledCar::CurrentLevelNew = 5;
    JControlledCar::ispaused = true;
    Loading::levelName = "MainLevel";
    multitouch::goForward = false;
    // Resets the game's shared values as well as the probe's. The expected 100 and true below show
    // that values return to their initial state and are not simply zeroed.
    br::Registry::instance().resetShared();
    EXPECT_EQ(RegistryProbe::counter, 7);
    EXPECT_EQ(RegistryProbe::label, "start");
    EXPECT_EQ(RegistryProbe::kKey, "key");  // constants have nothing to reset
    EXPECT_EQ(JControlledCar::CurrentLevelNew, 100);
    EXPECT_FALSE(JControlledCar::ispaused);
    EXPECT_EQ(Loading::levelName, "");
    EXPECT_TRUE(multitouch::goForward);
}

TEST(RegistryBuilderDeathTest, AClassRegisteredTwiceStopsTheProgramNamingIt) {
    // EXPECT_DEATH runs the call in a child process, so this test's own registry is unchanged.
    // Here the name is taken while the type is new.
    EXPECT_DEATH(br::Registry::instance().add("Levelbtns", typeid(int)),
                 "the component class \"Levelbtns\" is registered twice");
    // The reverse case: the name is new but the type is already registered, and the message gives
    // the new name.
    EXPECT_DEATH(br::Registry::instance().add("SomeOtherName", typeid(RegistryProbe)),
                 "\"SomeOtherName\" is registered twice");
}
