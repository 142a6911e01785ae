#include "screens/pausemenu.h"

#include "ads/GameConfigs.h"
#include "controls/helpnew.h"
#include "level/JControlledCar.h"
#include "platform/core/Engine.h"
#include "screens/ControlsPage.h"
#include "state/SceneNames.h"

namespace {
void setActive(const br::Ref<br::GameObject>& r, bool on, const char* what) {
    if (auto* o = r.use(what)) o->setActive(on);
}
}  // namespace

void pausemenu::start() {
    setActive(ResumeMenuParent, false, "pausemenu.ResumeMenuParent");
}

void pausemenu::showPaused(bool paused) {
    if (paused) {
        setActive(Pausemenu, false, "pausemenu.Pausemenu");
        setActive(ResumeMenuParent, true, "pausemenu.ResumeMenuParent");
    } else {
        setActive(ResumeMenuParent, false, "pausemenu.ResumeMenuParent");
        setActive(Pausemenu, true, "pausemenu.Pausemenu");
    }
}

// A level in play when the player is called away (another tab, the phone locked, the window
// left): it pauses as the pause button does, minus the advertisement, and waits on the pause page
// for the player to resume it. A level already paused, failed or held by its help page stays as it is.
void pausemenu::pauseIfInterrupted() {
    auto& e = br::engine();
    if (!e.input().interrupted || e.timeScale() == 0.0f || JControlledCar::levelFailed()) return;
    const br::GameObject* group = Pausemenu.get();
    if (!group || !group->activeInHierarchy()) return;
    e.setTimeScale(0.0f);
    showPaused(true);
}

void pausemenu::update() {
    pauseIfInterrupted();
    if (!br::engine().input().keyPressed(br::Key::Escape)) return;
    // The back key on the controls page goes back to the pause page, which stays paused.
    if (ControlsPage::closeShownPage()) return;
    if (br::engine().timeScale() == 0.0f) {
        // The back key on the help page is its button: play never runs behind the page.
        if (!helpnew::closeShownPage()) br::engine().setTimeScale(1.0f);
        showPaused(false);
    } else {
        br::engine().setTimeScale(0.0f);
        showPaused(true);
    }
}

void pausemenu::OnButtonClick(std::string name) {
    auto& e = br::engine();
    if (name == "Pause") {
        GameConfigs::requestAd("pause");
        e.setTimeScale(0.0f);
        showPaused(true);
    } else if (name == "Resume") {
        // Paused over the help page: back to the page, which still holds the level.
        e.setTimeScale(helpnew::pageShown() ? 0.0f : 1.0f);
        showPaused(false);
    } else if (name == "Retry") {
        JControlledCar::crashPointsNum = 0;  // a new attempt
        GameConfigs::requestAd("pause");
        scenes::loadDirect(e.sceneName());
        e.setTimeScale(1.0f);
        setActive(ResumeMenuParent, false, "pausemenu.ResumeMenuParent");
        e.prefs().setInt("health", 3);
    } else if (name == "Home") {
        GameConfigs::requestAd("levelfail");
        e.setTimeScale(1.0f);
        setActive(ResumeMenuParent, false, "pausemenu.ResumeMenuParent");
        scenes::loadThroughLoading(scenes::kMenu);
    } else if (name == "More") {
        GameConfigs::openMoreGames();
    }
}

BR_COMPONENT(pausemenu) {
    c.field("Pausemenu", &pausemenu::Pausemenu)
        .field("ResumeMenuParent", &pausemenu::ResumeMenuParent)
        .op("OnButtonClick", &pausemenu::OnButtonClick);
}
