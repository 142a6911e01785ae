// The catalogue is data (assets/catalog.json): the game reads it at start-up, refuses a bad one with
// one line naming the file, and the registry's families of names and the lists sized per level or
// per bus follow the catalogue it read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Registry.h"
#include "screens/MenuGUI_FT.h"
#include "state/Catalog.h"
#include "support/RunGame.h"
#include "support/TestAssets.h"

namespace {

// Reads the file at the path catalog::file gives for the assets folder. If it cannot be opened the
// result is an empty string, and the parse in variantText then throws.
std::string shippedText() {
    std::ifstream in(catalog::file(BUSRIDE_ASSETS_DIR));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped catalogue with one level (3 stops) and one bus more.
std::string variantText() {
    // Starting from the shipped text keeps the variant exactly one level and one bus ahead of it:
    // 20 + 1 levels and 5 + 1 buses, the counts the tests expect.
    nlohmann::json j = nlohmann::json::parse(shippedText());
    j["stops"].push_back(3);
    // The first door leaves out "shut" and "open" and the second gives both, so one bus covers
    // both ways of writing a door.
    j["buses"].push_back(nlohmann::json::parse(
        R"({"prefab": "truck6", "price": 30000, "caption": "NIGHT OWL", "seats": 40,
            "doors": [{"leaf": "frontDoor1"}, {"leaf": "backDoor1", "shut": 5, "open": 95}]})"));
    return j.dump();
}

bool hasName(const std::vector<br::FieldInfo>& fields, const std::string& name) {
    for (auto& f : fields)
        if (f.name == name) return true;
    return false;
}

// Puts the shipped catalogue back whatever a test loaded.
class CatalogTest : public ::testing::Test {
protected:
    // The loaded catalogue is shared by the whole process, so a variant left in place would change
    // the counts the next test sees. The reload runs after failed tests too.
    void TearDown() override {
        std::string why;
        ASSERT_TRUE(catalog::load(BUSRIDE_ASSETS_DIR, why)) << why;
    }
};

}  // namespace

TEST_F(CatalogTest, TheShippedCatalogueHasTwentyLevelsAndFiveBuses) {
    EXPECT_EQ(catalog::levels(), 20);
    EXPECT_EQ(catalog::busCount(), 5);
    EXPECT_EQ(catalog::pages(), 5);
    EXPECT_EQ(catalog::stops(1), 2);
    // One past the last level: the answer is 0 stops, not a read beyond the list.
    EXPECT_EQ(catalog::stops(21), 0);
    EXPECT_EQ(catalog::pageX(2), -2250.0f);
    // Buses are numbered from 1 while their doors are a plain vector from 0, so this is the second
    // bus's first door.
    EXPECT_EQ(catalog::bus(2)->doors.front().shut, 180.0f);
    EXPECT_EQ(catalog::busNumber("truck5"), 5);
    // Themes and places both count from 1: with five levels to a theme, level 20 is place 5 of
    // theme 4.
    EXPECT_EQ(catalog::themeOf(20), 4);
    EXPECT_EQ(catalog::placeInTheme(20), 5);
}

TEST_F(CatalogTest, ALevelAndABusMoreFollowInTheRegistryAndTheScreens) {
    std::string why;
    ASSERT_TRUE(catalog::loadText(variantText(), why)) << why;
    EXPECT_EQ(catalog::levels(), 21);
    // A single level beyond the 20 is enough to open a sixth page.
    EXPECT_EQ(catalog::pages(), 6);
    EXPECT_EQ(catalog::pageX(6), -12500.0f);
    EXPECT_EQ(catalog::bus(6)->doors[1].open, 95.0f);
    const br::Registry& r = br::Registry::instance();
    EXPECT_NE(r.find("Levelbtns")->operation("Level21"), nullptr);
    EXPECT_EQ(r.find("Levelbtns")->operation("Level22"), nullptr);
    EXPECT_TRUE(hasName(r.find("levellocksnew")->fields, "Lock21"));
    EXPECT_TRUE(hasName(r.find("LevelsActivate")->fields, "Level21"));
    // Six buses have five buy buttons, since the first bus must cost 0 and needs none. The name
    // therefore ends at 5, not 6.
    EXPECT_TRUE(hasName(r.find("MenuGUI_FT")->fields, "Buybtn5"));
    EXPECT_EQ(r.find("MenuGUI_FT")->field("Trucks")->type(), "array<ref<GameObject>,6>");
    EXPECT_NE(r.find("gameEnum")->sharedValue("bestLevel21Min"), nullptr);
    // The shared values are picked by position, so registering another one ahead of this list
    // breaks the check.
    EXPECT_EQ(r.describe()["classes"]["LevelCharController"]["shared"][3]["type"], "array<int,21>");
    // Built after the load on purpose: a new screen sizes its lists from the catalogue in force at
    // that moment.
    MenuGUI_FT screen;
    EXPECT_EQ(screen.Trucks.size(), 6u);
    EXPECT_EQ(screen.buyButtons.size(), 5u);

    // Back to the shipped one: the families shrink again.
    ASSERT_TRUE(catalog::load(BUSRIDE_ASSETS_DIR, why)) << why;
    // The reference taken before the reload still serves, but each class is looked up again so
    // that no pointer from the larger catalogue is used.
    EXPECT_EQ(r.find("Levelbtns")->operation("Level21"), nullptr);
    EXPECT_EQ(r.find("MenuGUI_FT")->field("Trucks")->type(), "array<ref<GameObject>,5>");
}

TEST_F(CatalogTest, ABadCatalogueIsRefusedWithItsReasonAndChangesNothing) {
    // Each text pairs with a fragment of the expected reason. The stops cases also carry an empty
    // bus list, yet the reason names the stops, so these are checked before the buses.
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"", "is not JSON"},
        {"[]", "is not a JSON object"},
        {R"({"stops": [2, 3], "buses": []})", "stops is not a list of 20 to"},
        {R"({"stops": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,5], "buses": []})", "stops of level 20"},
        {R"({"stops": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1], "buses": []})", "buses is not a list"},
        {R"({"stops": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1], "buses": [{"prefab": "a", "price": 5,
            "caption": "A", "seats": 3, "doors": [{"leaf": "frontDoor1"}]}]})",
         "bus 1 price is not 0"},
        {R"({"stops": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1], "buses": [{"prefab": "a", "price": 0,
            "caption": "A", "seats": 3, "doors": [{"leaf": "roofHatch"}]}]})",
         "bus 1 door 1 leaf \"roofHatch\""},
        {R"({"stops": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1], "buses": [{"prefab": "a", "price": 0,
            "caption": "A", "seats": 3, "doors": [{"leaf": "frontDoor1"}], "wheels": 4}]})",
         "bus 1 has an unknown key \"wheels\""},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(catalog::loadText(c.text, why)) << c.text;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
        // Nothing is reloaded between cases, so a refused text that had changed even part of the
        // catalogue would show here.
        EXPECT_EQ(catalog::levels(), 20);
        EXPECT_EQ(catalog::busCount(), 5);
    }
}

// The game without a readable catalogue does not start: one line naming the file, status 1.
TEST_F(CatalogTest, TheGameRefusesAnAssetsFolderWithoutAGoodCatalogue) {
    brtest::TestAssets assets;
    // The empty text stands for a missing file. It comes first, and the second pass then writes a
    // file that is valid JSON but has no levels.
    for (const char* text : {"", "{\"stops\": []}"}) {
        if (*text)
            assets.write("catalog.json", text);
        else
            std::filesystem::remove(assets.dir() + "/catalog.json");
        // Both the registry listing and a headless run must refuse the folder, so neither start-up
        // path can skip the check.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--registry", "--assets", assets.dir()},
              std::vector<std::string>{"--headless", "--assets", assets.dir(), "--exit-after", "0"}}) {
            const brtest::RunResult r = brtest::runGame(args);
            EXPECT_EQ(r.status, 1) << text;
            // The reason goes to the error stream only, so a program reading the registry from
            // standard output gets nothing rather than half a listing.
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find("busride: catalogue \"" + assets.dir() + "/catalog.json\": "),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
}

// --replay and the runner's replay action take the catalogue's levels.
TEST_F(CatalogTest, AReplayNamesALevelOfTheCatalogue) {
    // Level 21 is the first number past the shipped 20. A bad argument ends with status 2, unlike
    // the 1 of a refused catalogue.
    const brtest::RunResult r = brtest::runGame({"--headless", "--replay", "21", "--prefs", ":memory:"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--replay: takes a level from 1 to 20 (got 21)"), std::string::npos) << r.err;
}
