// The UI pause menu (buttons by name, the back key) and the pause page with screen textures.
#include <gtest/gtest.h>

#include "screens/GUI_Pause.h"
#include "screens/ScreenTestSupport.h"
#include "screens/pausemenu.h"
#include "support/TestAssets.h"

using namespace screentest;

namespace {

// A level-like scene holding both pause menus.
void writeLevel(const brtest::TestAssets& a) {
    // The scene file leaves PauseGroup and ResumePanel both active, so hiding the panel is up to
    // the menu's own start. HelpPage and PausePage are inactive from the outset, which is why the
    // tests reach them through findIncludingInactive. The inset of each screen texture starts at
    // minus half its size, -50 for 100 pixels, and the positions are spread out so that a tap on
    // one button does not land on another.
    a.scene("Level", nlohmann::json::parse(R"({"objects": [
      {"name": "PauseMenu", "components": [{"type": "pausemenu", "Pausemenu": "/PauseGroup", "ResumeMenuParent": "/ResumePanel"}]},
      {"name": "PauseGroup"},
      {"name": "ResumePanel"},
      {"name": "ButtonSound", "components": [{"type": "AudioSource", "clip": "click"}]},
      {"name": "HelpCtl", "components": [{"type": "helpnew", "Help": "/HelpPage"}]},
      {"name": "HelpPage", "active": false},
      {"name": "PausePage", "active": false, "components": [{"type": "GUI_Pause",
         "Btn_Close": "/PausePage/Close", "Btn_Home": "/PausePage/Home", "Btn_Sound": "/PausePage/Sound",
         "Btn_Mg": "/PausePage/More", "Btn_Reply": "/PausePage/Replay", "Fact": "/PausePage/Fact",
         "Sound_OnTex": "SoundOn", "Sound_OffTex": "SoundOff",
         "Facts": ["FactCard1","FactCard2","FactCard3","FactCard4","FactCard5","FactCard6","FactCard7","FactCard8",
                   "FactCard9","FactCard10","FactCard11","FactCard12","FactCard13","FactCard14","FactCard15"]}],
       "children": [
         {"name": "Close", "position": [0.9, 0.9, 1], "scale": [0, 0, 1], "components": [{"type": "ScreenTexture", "pixelInset": [-50, -50, 100, 100]}]},
         {"name": "Home", "position": [0.3, 0.2, 1], "scale": [0, 0, 1], "components": [{"type": "ScreenTexture", "pixelInset": [-50, -50, 100, 100]}]},
         {"name": "Sound", "position": [0.5, 0.2, 1], "scale": [0, 0, 1], "components": [{"type": "ScreenTexture", "texture": "SoundOn", "pixelInset": [-50, -50, 100, 100]}]},
         {"name": "More", "position": [0.7, 0.2, 1], "scale": [0, 0, 1], "components": [{"type": "ScreenTexture", "pixelInset": [-50, -50, 100, 100]}]},
         {"name": "Replay", "position": [0.1, 0.2, 1], "scale": [0, 0, 1], "components": [{"type": "ScreenTexture", "pixelInset": [-50, -50, 100, 100]}]},
         {"name": "Fact", "position": [0.5, 0.6, 1], "scale": [0, 0, 1], "components": [{"type": "ScreenTexture", "pixelInset": [-200, -100, 400, 200]}]}
       ]}
    ]})"));
    // Supplies an entry for the texture names used by the pause page: its two sound pictures and
    // the fifteen cards listed in Facts. A card added to that list needs the loop bound below
    // raised with it.
    nlohmann::json textures;
    for (std::string name : {"SoundOn", "SoundOff"})
        textures[name] = {{"size", {100, 100}}, {"draw", {{"kind", "icon"}}}};
    for (int i = 1; i <= 15; ++i)
        textures["FactCard" + std::to_string(i)] = {{"size", {400, 200}}, {"draw", {{"kind", "panel"}}}};
    a.write("resources/textures_test.json", textures.dump());
    // Empty scenes are enough as destinations. Home must arrive in Loading, and the replay of a
    // named scene must arrive in Menu.
    a.scene("Menu", {{"objects", nlohmann::json::array()}});
    a.scene("Loading", {{"objects", nlohmann::json::array()}});
}

// Gives each test its own engine, already one frame into Level. The tests then act through menu,
// the back key or taps on screen textures, and read the outcome from the clock, the active objects
// and the static game values.
class PauseMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static values such as crashPointsNum and myLevelname outlive one test's engine, so
        // shared state is reset before the next engine and scene are made.
        br::Registry::instance().resetShared();
        writeLevel(assets);
        e = assets.engine();
        ASSERT_TRUE(e->loadSceneNow("Level"));
        // One frame has to pass before the panels are in their playing state, which the first test
        // checks without any input.
        e->frame(1.0 / 60.0);
        menu = e->findComponent<pausemenu>();
    }
    // Press and release get a frame each. Without the release, a second call would find the key
    // still held and there would be no new press to toggle on.
    void pressBack() {
        e->inputQueue().key(br::Key::Escape, true);
        e->frame(1.0 / 60.0);
        e->inputQueue().key(br::Key::Escape, false);
        e->frame(1.0 / 60.0);
    }
    // Both objects are checked here and in playing(), so a half-switched screen with both or
    // neither active satisfies neither. A test that expects playing() therefore proves more than
    // one that expects not paused().
    bool paused() const { return activeNamed(*e, "ResumePanel") && !activeNamed(*e, "PauseGroup"); }
    bool playing() const { return !activeNamed(*e, "ResumePanel") && activeNamed(*e, "PauseGroup"); }
    // Aims at the centre of the rectangle as laid out now, so it works at whatever size the engine
    // has. The name must belong to an object with a ScreenTexture, as neither lookup is checked
    // for null. Two frames run, so a scene change asked for by the tap has happened on return.
    void tapScreenTexture(const char* name) {
        auto* st = e->findIncludingInactive(name)->getComponent<br::ScreenTexture>();
        const glm::vec2 at = st->screenRect().center();
        e->inputQueue().pointerButton(0, true, at);
        e->frame(1.0 / 60.0);
        e->inputQueue().pointerButton(0, false, at);
        e->frame(1.0 / 60.0);
    }
    // Opens the page by its method, since no button in this scene leads to it. The reference is
    // good only until the scene is replaced, for example by Replay.
    GUI_Pause& openPage() {
        auto* page = e->findIncludingInactive("PausePage")->getComponent<GUI_Pause>();
        page->openPage();
        e->frame(1.0 / 60.0);
        return *page;
    }
    // Declared before the engine so that it is destroyed after it: members go in reverse order.
    brtest::TestAssets assets;
    std::unique_ptr<br::Engine> e;
    // Owned by the loaded scene, so it must be looked up again after a reload.
    pausemenu* menu = nullptr;
};

}  // namespace

TEST_F(PauseMenusTest, ResumePanelStartsHiddenAndTheBackKeyToggles) {
    EXPECT_TRUE(playing());
    pressBack();
    EXPECT_EQ(e->timeScale(), 0.0f);
    EXPECT_TRUE(paused());
    pressBack();
    EXPECT_EQ(e->timeScale(), 1.0f);
    EXPECT_TRUE(playing());
    // Frozen for another reason: the back key resumes.
    e->setTimeScale(0.0f);
    // The clock is stopped while the panels still show play. A toggle that went by the panels
    // would pause here, so the expected scale of 1 shows that the clock decides.
    pressBack();
    EXPECT_EQ(e->timeScale(), 1.0f);
    EXPECT_TRUE(playing());
}

TEST_F(PauseMenusTest, TheHelpPageHoldsTheLevelUntilItsButtonOrTheBackKey) {
    e->findIncludingInactive("HelpPage")->setActive(true);
    e->setTimeScale(0.0f);  // as the level start does behind its help page
    // Neither button may act behind the help page. If both got through, Resume would set the scale
    // to 1, which the check below would catch.
    menu->OnButtonClick("Pause");
    menu->OnButtonClick("Resume");
    EXPECT_EQ(e->timeScale(), 0.0f) << "resumed behind the help page";
    EXPECT_TRUE(playing());
    // One press both closes the help page and restarts the clock, without bringing up the pause
    // panel on the way.
    pressBack();
    EXPECT_FALSE(activeNamed(*e, "HelpPage"));
    EXPECT_EQ(e->timeScale(), 1.0f);
    EXPECT_TRUE(playing());
}

TEST_F(PauseMenusTest, ButtonsByExactName) {
    menu->OnButtonClick("pause");  // wrong case: nothing
    EXPECT_EQ(e->timeScale(), 1.0f);
    EXPECT_TRUE(playing());
    menu->OnButtonClick("Pause");
    EXPECT_EQ(e->timeScale(), 0.0f);
    EXPECT_TRUE(paused());
    menu->OnButtonClick("Resume");
    EXPECT_EQ(e->timeScale(), 1.0f);
    EXPECT_TRUE(playing());
}

TEST_F(PauseMenusTest, RetryReloadsThisSceneAndStoresHealth) {
    // The second round proves that the menu of the reloaded scene works like the first one.
    for (int i = 0; i < 2; ++i) {
        // Starts from a nonzero count, otherwise the check for 0 would pass without any reset.
        JControlledCar::crashPointsNum = 2;
        menu->OnButtonClick("Pause");
        menu->OnButtonClick("Retry");
        EXPECT_EQ(JControlledCar::crashPointsNum, 0) << "a retry is a new attempt";
        EXPECT_EQ(e->timeScale(), 1.0f);
        EXPECT_EQ(e->prefs().getInt("health"), 3);
        // Retry only requests the reload. The clock, the crash count and the stored health are
        // already set at this point, while the scene itself changes in the frame that follows.
        EXPECT_TRUE(e->sceneChangePending());
        e->frame(1.0 / 60.0);
        EXPECT_EQ(e->sceneName(), "Level");
        // The reload replaced the scene's objects, so the old pointer must not be used in the next
        // round.
        menu = e->findComponent<pausemenu>();
        ASSERT_NE(menu, nullptr);
    }
}

TEST_F(PauseMenusTest, HomeLeavesThroughLoadingAtFullSpeed) {
    menu->OnButtonClick("Pause");
    menu->OnButtonClick("Home");
    // Checked before the next frame, so it is Home itself that restarts the clock and not the
    // scene that follows.
    EXPECT_EQ(e->timeScale(), 1.0f);
    // The destination is handed over in this static value. One frame gets only as far as Loading,
    // so the scene name below is not yet Menu.
    EXPECT_EQ(Loading::levelName, "Menu");
    e->frame(1.0 / 60.0);
    EXPECT_EQ(e->sceneName(), "Loading");
}

TEST_F(PauseMenusTest, PausePageSoundToggleAndCloseKeepTheChosenVolume) {
    // Sound has to be on before the page opens, so that the single tap below turns it off.
    MenuGUI_FT::Sound = true;  // as after the bus selection screen
    GUI_Pause& page = openPage();
    EXPECT_EQ(e->timeScale(), 0.0f);
    EXPECT_TRUE(JControlledCar::ispaused);
    // FactCount has to be an index into the fifteen Facts, so 0 to 14. Only the range is checked,
    // not which card was picked.
    EXPECT_GE(page.FactCount, 0);
    EXPECT_LE(page.FactCount, 14);
    tapScreenTexture("Sound");
    EXPECT_EQ(e->listenerVolume(), 0.0f);
    EXPECT_EQ(e->findIncludingInactive("Sound")->getComponent<br::ScreenTexture>()->texture->name,
              "SoundOff");
    tapScreenTexture("Close");
    EXPECT_FALSE(activeNamed(*e, "PausePage"));
    EXPECT_EQ(e->timeScale(), 1.0f);
    EXPECT_FALSE(JControlledCar::ispaused);
    EXPECT_TRUE(JControlledCar::Is_PlayGUI);
    EXPECT_EQ(e->listenerVolume(), 0.0f);  // resumes muted: the button shows its off picture
}

TEST_F(PauseMenusTest, PausePageMoreOnlyClicksAndReplayReloadsTheRunningLevel) {
    openPage();
    tapScreenTexture("More");
    EXPECT_TRUE(activeNamed(*e, "PausePage"));
    EXPECT_EQ(e->timeScale(), 0.0f);
    // No scene of the game has a "LEVEL..." name: the running level is replayed.
    JControlledCar::myLevelname = "LEVEL2_3";
    // Nonzero again, so that the 0 below can only come from the replay.
    JControlledCar::crashPointsNum = 2;
    tapScreenTexture("Replay");
    EXPECT_EQ(JControlledCar::crashPointsNum, 0);
    EXPECT_EQ(e->timeScale(), 1.0f);
    EXPECT_EQ(e->sceneName(), "Level");
    EXPECT_FALSE(activeNamed(*e, "PausePage"));  // a fresh copy of the scene
}

TEST_F(PauseMenusTest, PausePageReplayLoadsANamedSceneThatExists) {
    openPage();
    // Menu is a scene that exists here, so Replay follows the name instead of falling back to the
    // running Level.
    JControlledCar::myLevelname = "Menu";
    tapScreenTexture("Replay");
    EXPECT_EQ(e->sceneName(), "Menu");
}
