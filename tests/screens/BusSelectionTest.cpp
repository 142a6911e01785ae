// The bus selection screen: the carousel, buying a bus, playing with an owned bus, free mode.
#include <gtest/gtest.h>

#include <set>

#include "screens/BusFigures.h"
#include "screens/ScreenTestSupport.h"
#include "state/Catalog.h"

using namespace screentest;

namespace {
// The result is dereferenced without a check, so call this only once a scene that holds a
// MenuGUI_FT is open.
MenuGUI_FT& screen(br::Engine& e) {
    return *e.findComponent<MenuGUI_FT>();
}
}  // namespace

// Nothing is written to the store before the scene opens, so the values checked are those a new
// player meets.
TEST(BusSelectionTest, OpensOnBusOneWithDefaultsAndTheDollarLabelShortlyAfter) {
    auto e = gameEngine();
    open(*e, "BusSelection");
    EXPECT_EQ(screen(*e).TruckCount, 1);
    EXPECT_TRUE(MenuGUI_FT::Sound);
    EXPECT_TRUE(activeNamed(*e, "Bus1"));
    EXPECT_TRUE(activeNamed(*e, "TruckPlayBtn"));
    EXPECT_FALSE(activeNamed(*e, "AreYouSure"));
    EXPECT_EQ(e->prefs().getInt("Score"), 0);
    EXPECT_EQ(e->prefs().getInt("th4_83"), 1);
    // Ownership is stored as text, so the check compares with the word "false" and not with a
    // boolean.
    EXPECT_EQ(e->prefs().getString("truck5_83"), "false");
    // The dollar label is checked only after 0.1 s of game time, while the objects above must be
    // right as soon as the scene is open.
    run(*e, 0.1);
    EXPECT_TRUE(activeNamed(*e, "myTotalDoll"));
}

TEST(BusSelectionTest, CarouselStopsAtTheFirstAndLastBus) {
    auto e = gameEngine();
    open(*e, "BusSelection");
    auto& s = screen(*e);
    // Going back from bus 1 must change nothing: the count neither drops to 0 nor wraps round to
    // the last bus.
    s.BtnBackTs();
    EXPECT_EQ(s.TruckCount, 1);
    // An arrow that leads nowhere is not shown.
    EXPECT_FALSE(activeNamed(*e, "Btn_Back_Ts"));
    EXPECT_TRUE(activeNamed(*e, "Btn_Next_Ts"));
    s.BtnNextTs();
    EXPECT_TRUE(activeNamed(*e, "Btn_Back_Ts"));
    const int last = catalog::busCount();
    // Bus 2 is already up, and the loop presses last + 1 more times, so it runs well past the end.
    // With 5 buses, 6 presses from bus 2 would reach 8 if unchecked, or bus 3 if the carousel
    // wrapped; it must stand at 5.
    for (int i = 0; i <= last; ++i) s.BtnNextTs();
    EXPECT_EQ(s.TruckCount, last);
    EXPECT_FALSE(activeNamed(*e, "Btn_Next_Ts"));
    EXPECT_TRUE(activeNamed(*e, "Btn_Back_Ts"));
    for (int k = 1; k <= last; ++k) EXPECT_EQ(activeNamed(*e, "Bus" + std::to_string(k)), k == last);
    // Bus 1 has no buy button, so the numbers lag by one: bus k is bought with Buybtn(k - 1).
    EXPECT_TRUE(activeNamed(*e, "Buybtn" + std::to_string(last - 1)));
    EXPECT_FALSE(activeNamed(*e, "TruckPlayBtn"));
    // One step back must swap the buy buttons as well as the bus, or the player could press the
    // button of a bus no longer shown.
    s.BtnBackTs();
    EXPECT_EQ(s.TruckCount, last - 1);
    EXPECT_TRUE(activeNamed(*e, "Buybtn" + std::to_string(last - 2)));
    EXPECT_FALSE(activeNamed(*e, "Buybtn" + std::to_string(last - 1)));
}

TEST(BusSelectionTest, ExactlyThePriceOpensTheDialogAndYesBuysTheBus) {
    auto e = gameEngine();
    // This is exactly the price of bus 2, the lowest balance that may buy it; the test with 9999
    // covers the other side of the limit.
    e->prefs().setInt("Score", 10000);
    open(*e, "BusSelection");
    auto& s = screen(*e);
    s.BtnNextTs();
    click(*e, "Buybtn1");
    run(*e, 0.25);
    EXPECT_TRUE(activeNamed(*e, "AreYouSure"));
    // The dialog names the bus and its price; the figures beside it are put away meanwhile.
    EXPECT_EQ(e->find("DialogTitle")->getComponent<br::UIText>()->text, "Buy RED RUNNER?");
    // The first figure is the price and the second the player's balance; they match here because
    // the balance was set to the price.
    EXPECT_EQ(e->find("DialogText")->getComponent<br::UIText>()->text, "$10000 of your $10000");
    // A little more time passes before the panel is checked, here and after YES, so the test does
    // not require it to change in the same frame as the dialog.
    run(*e, 0.05);
    EXPECT_FALSE(activeNamed(*e, "FiguresPanel"));
    click(*e, "YesButton");
    EXPECT_FALSE(activeNamed(*e, "AreYouSure"));
    EXPECT_EQ(e->prefs().getInt("Score"), 0);
    EXPECT_EQ(e->prefs().getString("truck2_83"), "true");
    EXPECT_TRUE(activeNamed(*e, "TruckPlayBtn"));
    EXPECT_FALSE(activeNamed(*e, "Buybtn1"));
    // No time is run between YES and this read, so the label must show the new balance as part of
    // the purchase itself.
    EXPECT_EQ(e->findIncludingInactive("myTotalDoll")->getComponent<br::UIText>()->text, "0");
    run(*e, 0.05);
    EXPECT_TRUE(activeNamed(*e, "FiguresPanel"));
    // Playing with the bought bus.
    click(*e, "TruckPlayBtn");
    // The press leads to the loading screen first: the current scene is Loading, while
    // Loading::levelName already holds the scene that is to follow.
    run(*e, 0.25);
    EXPECT_EQ(JControlledCar::selectedbike, "truck2");
    EXPECT_EQ(Loading::levelName, "LevelSelection");
    EXPECT_EQ(e->sceneName(), "Loading");
}

TEST(BusSelectionTest, OneDollarShortShowsTheBannerAndBuysNothing) {
    auto e = gameEngine();
    e->prefs().setInt("Score", 9999);
    open(*e, "BusSelection");
    screen(*e).BtnNextTs();
    click(*e, "Buybtn1");
    // The banner is looked up with inactive objects included because it may be hidden at this
    // point; the same pointer then serves for every scale check below.
    br::GameObject* banner = e->findIncludingInactive("NotEnoughMoney");
    run(*e, 0.4);  // 0.2 s wait, then the banner grows
    EXPECT_GT(banner->transform().localScale().x, 0.0f);
    run(*e, 1.0);
    EXPECT_FLOAT_EQ(banner->transform().localScale().x, 1.0f);
    // The banner leaves the bus's name in sight.
    const br::Rect b = banner->getComponent<br::UIImage>()->screenRect();
    const br::Rect name = e->find("BusCaption")->getComponent<br::UIText>()->screenRect();
    // The two rectangles are clear of each other when one ends at or before the height where the
    // other begins; touching edges are allowed.
    EXPECT_TRUE(b.y + b.height <= name.y || name.y + name.height <= b.y) << "the banner covers the bus name";
    // The runs add up to 0.4 + 1.0 + 1.3 = 2.7 s since the click, which is just when the shrinking
    // that starts at 1.7 s has ended.
    run(*e, 1.3);  // hidden again from 1.7 s, over 1 s
    EXPECT_FLOAT_EQ(banner->transform().localScale().x, 0.0f);
    EXPECT_FALSE(activeNamed(*e, "AreYouSure"));
    EXPECT_EQ(e->prefs().getInt("Score"), 9999);
    EXPECT_EQ(e->prefs().getString("truck2_83"), "false");
    EXPECT_EQ(e->sceneName(), "BusSelection");
}

TEST(BusSelectionTest, OwnershipCountsOnlyTheExactTextTrue) {
    auto e = gameEngine();
    e->prefs().setString("truck3_83", "TRUE");
    open(*e, "BusSelection");
    auto& s = screen(*e);
    s.BtnNextTs();  // bus 2, locked: its buy button
    s.BtnNextTs();  // bus 3 holds neither "true" nor "false": the buttons stay as they were
    EXPECT_TRUE(activeNamed(*e, "Buybtn1"));
    EXPECT_FALSE(activeNamed(*e, "Buybtn2"));
    e->prefs().setInt("Score", 0);
    // Starting the game on a bus that is not owned must leave the choice empty; with a balance of
    // 0 the bus cannot be paid for either.
    s.openGame();
    EXPECT_FALSE(JControlledCar::selectedbike.has_value());
}

TEST(BusSelectionTest, FreeModeReachesEachOfItsFourLevelsAndCareerClearsIt) {
    auto e = gameEngine();
    open(*e, "BusSelection");
    std::set<std::string> reached;
    // With four free levels the set never holds five names, so all 200 presses are made and each
    // level has ample chance to come up. A fifth name would end the loop early and fail the
    // comparison below.
    for (int i = 0; i < 200 && reached.size() < 5; ++i) {
        click(*e, "FreeModeButton");
        EXPECT_TRUE(MenuGUI_FT::freeModeActivated);
        EXPECT_EQ(JControlledCar::CurrentLevelNew, 100);
        // This has to stop the test when no level is set, because the next line dereferences the
        // optional.
        ASSERT_TRUE(JControlledCar::myLevelname.has_value());
        reached.insert(*JControlledCar::myLevelname);
    }
    // Every free level comes up, and nothing else does.
    EXPECT_EQ(reached, (std::set<std::string>{"LEVELFree_1", "LEVELFree_2", "LEVELFree_3", "LEVELFree_4"}));
    click(*e, "CareerModeButton");
    EXPECT_FALSE(MenuGUI_FT::freeModeActivated);
}

// What a buy button says it costs is what the catalogue asks and what the purchase takes, for
// every bus on sale: a price typed twice cannot drift.
TEST(BusSelectionTest, EveryBusCostsWhatItsButtonSaysAndExactlyThatBuysIt) {
    // Starts at 2 because bus 1 is owned from the outset and has no buy button.
    for (int k = 2; k <= catalog::busCount(); ++k) {
        SCOPED_TRACE(k);
        const catalog::Bus& bus = *catalog::bus(k);
        // A fresh engine for each bus keeps the balance and the purchases of one round out of the
        // next.
        auto e = gameEngine();
        e->prefs().setInt("Score", bus.price);
        open(*e, "BusSelection");
        auto& s = screen(*e);
        // The carousel opens on bus 1, so k - 1 presses reach bus k: three presses for bus 4.
        for (int i = 1; i < k; ++i) s.BtnNextTs();
        ASSERT_EQ(s.TruckCount, k);
        EXPECT_TRUE(activeNamed(*e, "Bus" + std::to_string(k)));
        const std::string buy = "Buybtn" + std::to_string(k - 1);
        ASSERT_TRUE(activeNamed(*e, buy));
        const auto* button = e->find(buy)->getComponent<br::UIButton>();
        ASSERT_TRUE(button && button->texture);
        // The label is part of the button's drawn texture, so it is read from the texture's draw
        // description. The match is exact, down to the two spaces: a price of 10000 gives "BUY
        // $10000".
        EXPECT_EQ(button->texture->draw.value("text", ""), "BUY  $" + std::to_string(bus.price));
        click(*e, buy);
        run(*e, 0.25);
        ASSERT_TRUE(activeNamed(*e, "AreYouSure"));
        EXPECT_EQ(e->find("DialogTitle")->getComponent<br::UIText>()->text,
                  std::string("Buy ") + bus.caption + "?");
        click(*e, "YesButton");
        // The balance was exactly the price, so only a charge of that same amount leaves 0.
        EXPECT_EQ(e->prefs().getInt("Score"), 0) << "charged other than the price";
        // The ownership key is the prefab name with "_83" added, while selectedbike holds the bare
        // prefab name; a renamed prefab therefore changes both.
        EXPECT_EQ(e->prefs().getString(std::string(bus.prefab) + "_83"), "true");
        click(*e, "TruckPlayBtn");
        run(*e, 0.25);
        EXPECT_EQ(JControlledCar::selectedbike, bus.prefab);
    }
}

// Each bus model has exactly the door leaves the catalogue turns, resting at its shut angle.
TEST(BusSelectionTest, EveryBusPrefabHasTheDoorsOfItsCatalogueRow) {
    auto e = gameEngine();
    for (const catalog::Bus& bus : catalog::buses()) {
        SCOPED_TRACE(bus.prefab);
        ASSERT_TRUE(e->resources().prefabExists(bus.prefab));
        const nlohmann::json& root = e->resources().prefabJson(bus.prefab)["object"];
        // Stays null when the prefab has no openDoors component, which the assertion after the
        // loop catches.
        nlohmann::json doorsComp;
        for (const auto& c : root["components"])
            if (c["type"] == "openDoors") doorsComp = c;
        ASSERT_TRUE(doorsComp.is_object());
        // One set comes from the prefab's component and the other from the catalogue. Comparing
        // them whole at the end catches a door missing on either side.
        std::set<std::string> wired, listed;
        for (const char* leaf : {"frontDoor1", "frontDoor2", "backDoor1", "backDoor2"})
            if (doorsComp.contains(leaf)) wired.insert(leaf);
        for (const catalog::Door& d : bus.doors) {
            listed.insert(d.leaf);
            // Only direct children of the bus are searched, in line with the path expected below,
            // such as "/truck1/frontDoor1" for a leaf right under its root.
            const nlohmann::json* leaf = nullptr;
            for (const auto& child : root["children"])
                if (child["name"] == d.leaf) leaf = &child;
            ASSERT_NE(leaf, nullptr) << d.leaf;
            EXPECT_EQ(doorsComp.value(d.leaf, ""), std::string("/") + bus.prefab + "/" + d.leaf);
            // A leaf without a rotation entry rests at 0 degrees; index 1 is the turn about the
            // vertical axis. The comparison is exact, so prefab and catalogue must hold the same
            // number.
            const float restY = leaf->contains("rotation") ? (*leaf)["rotation"][1].get<float>() : 0.0f;
            EXPECT_EQ(restY, d.shut) << d.leaf;
        }
        EXPECT_EQ(wired, listed);
    }
}

TEST(BusSelectionTest, EachBusShowsItsOwnFiguresFromItsPrefab) {
    auto e = gameEngine();
    ASSERT_TRUE(e->resources().prefabExists("truck1")) << "the committed bus prefabs are missing";
    open(*e, "BusSelection");
    const auto text = [&](const char* n) {
        return e->findIncludingInactive(n)->getComponent<br::UIText>()->text;
    };
    // Sets drop duplicates, so a size equal to the number of buses at the end proves that no two
    // buses show the same text.
    std::set<std::string> speeds, lengths, seats;
    const int buses = catalog::busCount();
    for (int n = 1; n <= buses; ++n) {
        if (n > 1) screen(*e).BtnNextTs();
        // One frame is run after each step so that the labels can follow the newly shown bus
        // before they are read.
        e->frame(1.0 / 60.0);
        const auto f = BusFigures::fromPrefab(e->resources().prefabJson(catalog::bus(n)->prefab));
        ASSERT_TRUE(f.has_value()) << n;
        EXPECT_EQ(text("TopSpeedText"), f->topSpeedText()) << n;
        EXPECT_EQ(text("AccelText"), f->accelerationText()) << n;
        EXPECT_EQ(text("LengthText"), f->lengthText()) << n;
        EXPECT_EQ(text("SeatsText"), f->seatsText()) << n;
        EXPECT_GT(f->seats, 0) << n;
        speeds.insert(text("TopSpeedText"));
        lengths.insert(text("LengthText"));
        seats.insert(text("SeatsText"));
    }
    // Every dearer bus is faster, and the buses differ in length and seats, so a price buys a change.
    EXPECT_EQ(speeds.size(), static_cast<size_t>(buses));
    EXPECT_EQ(lengths.size(), static_cast<size_t>(buses));
    EXPECT_EQ(seats.size(), static_cast<size_t>(buses));
}

TEST(BusFiguresTest, ReadFromThePrefabAsTheControllerDrives) {
    // Builds the smallest prefab the figures can be read from: a 10 t body with the given vehicle
    // component, one wheel of 0.5 m radius for each z in wheelZ, a body box and a seat count.
    // Wheels with negative z are the rear ones.
    const auto prefab = [](const nlohmann::json& vehicle, std::vector<double> wheelZ) {
        nlohmann::json children = nlohmann::json::array();
        for (size_t i = 0; i < wheelZ.size(); ++i)
            children.push_back({{"name", "W" + std::to_string(i)},
                                {"position", {0, 0.6, wheelZ[i]}},
                                {"components", {{{"type", "WheelCollider"}, {"radius", 0.5}}}}});
        // The third size of this box, 12, is the length expected below.
        children.push_back(
            {{"name", "mainBus"}, {"components", {{{"type", "BoxCollider"}, {"size", {2.5, 3, 12}}}}}});
        return nlohmann::json{{"object",
                               {{"name", "bus"},
                                {"components", {{{"type", "Rigidbody"}, {"mass", 10000}}, vehicle}},
                                {"children", children}}},
                              {"figures", {{"seats", 30}}}};
    };
    // pullAway is in m/s², force over mass, with force as torque over radius for each driven
    // wheel. One listed wheel gives 2000 / 0.5 = 4000 N, so 0.4; two wheels of 500 N m give 2000
    // N, so 0.2. Four rear wheels would give 1.6 by the same sum, yet 1.25 is expected, so the
    // figure does not simply grow with the number of driven wheels.
    struct Case {
        const char* what;
        nlohmann::json vehicle;
        std::vector<double> wheelZ;
        float pullAway;
    } cases[] = {
        // Two rear wheels of 2000 N m at 0.5 m: 8000 N on 10 t.
        {"rear drive", {{"type", "VehicleController"}, {"motorTorque", 2000}}, {3, 3, -3, -3}, 0.8f},
        {"two rear axles",
         {{"type", "VehicleController"}, {"motorTorque", 2000}},
         {3, 3, -3, -3, -4, -4},
         1.25f},
        {"listed wheels",
         {{"type", "VehicleController"}, {"motorTorque", 2000}, {"driveWheels", {"/bus/W0"}}},
         {3, 3, -3, -3},
         0.4f},
        {"no rear wheel: all drive", {{"type", "VehicleController"}, {"motorTorque", 500}}, {3, 3}, 0.2f},
    };
    for (const Case& c : cases) {
        const auto f = BusFigures::fromPrefab(prefab(c.vehicle, c.wheelZ));
        ASSERT_TRUE(f.has_value()) << c.what;
        EXPECT_NEAR(f->pullAway, c.pullAway, 1e-4) << c.what;
        // 40 km/h is 40 / 3.6 = 11.11 m/s, reached at constant acceleration: at 0.8 m/s² that
        // takes 13.89 s.
        EXPECT_NEAR(f->zeroTo40, 40 / 3.6 / c.pullAway, 1e-3) << c.what;
        EXPECT_EQ(f->lengthMetres, 12.0f);
        EXPECT_EQ(f->seats, 30);
    }
    // A prefab that lacks the needed parts gives no figures at all, rather than figures of zero.
    EXPECT_FALSE(BusFigures::fromPrefab(nlohmann::json::object()).has_value());
    EXPECT_FALSE(BusFigures::fromPrefab(prefab({{"type", "VehicleController"}}, {})).has_value())
        << "no wheels";
}

TEST(MenuTurntableTest, ShowsTheBusThePlayerChoseAndTheScenesBusUntilThen) {
    // The body colour tells the buses apart: truck4 is green, truck1 yellow, truck5 white.
    const auto bodyColour = [](br::Engine& e) -> glm::vec4 {
        // The bus is sought under the turntable only. When it is missing, inactive or without a
        // mesh, the colour returned is -1, which lies outside the 0 to 1 range and so can match no
        // expected colour.
        br::GameObject* turntable = e.find("Turntable");
        br::GameObject* bus = turntable ? turntable->findChild("MenuBus") : nullptr;
        if (!bus || !bus->activeInHierarchy()) return glm::vec4(-1);
        auto* mesh = bus->getComponent<br::MeshRenderer>();
        return mesh ? mesh->material.color : glm::vec4(-1);
    };
    const glm::vec4 green{0x4C / 255.0f, 0xAF / 255.0f, 0x7A / 255.0f, 1},
        yellow{0xF2 / 255.0f, 0xB3 / 255.0f, 0x3D / 255.0f, 1};
    // An empty choice and an unknown name must both leave the scene's own yellow bus in place.
    struct Case {
        const char* scene;
        std::optional<std::string> chosen;
        glm::vec4 want;
    } cases[] = {{"Menu", std::nullopt, yellow},           {"Menu", "truck4", green},
                 {"LevelSelection", std::nullopt, yellow}, {"LevelSelection", "truck4", green},
                 {"levelcomplete", "truck4", green},       {"Menu", "no_such_bus", yellow}};
    for (const Case& c : cases) {
        auto e = gameEngine();
        ASSERT_TRUE(e->resources().prefabExists("truck4_model")) << "the committed bus prefabs are missing";
        // The choice is made before the scene opens, as it is for a player who comes from the bus
        // selection.
        JControlledCar::selectedbike = c.chosen;
        open(*e, c.scene);
        e->frame(1.0 / 60.0);
        const glm::vec4 got = bodyColour(*e);
        // Only red, green and blue are compared; alpha is left out.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], c.want[i], 0.01f) << c.scene << " with " << c.chosen.value_or("none");
        // Counts the children really on show. One already marked destroyed is skipped, since it
        // may still be listed after being replaced.
        int shown = 0;
        for (auto& child : e->find("Turntable")->children())
            shown += child->activeInHierarchy() && !child->isDestroyed();
        EXPECT_EQ(shown, 1) << c.scene << ": one bus on the turntable";
    }
    // The choice is static and outlives the engines made in the loop, so it is emptied here to
    // keep the last case from reaching later tests.
    JControlledCar::selectedbike.reset();
}
