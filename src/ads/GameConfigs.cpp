#include "ads/GameConfigs.h"

#include "platform/Engine.h"
#include "state/SceneNames.h"

void GameConfigs::awake() {
    mee = this;
    br::engine().dontDestroyOnLoad(&gameObject());
}

void GameConfigs::start() {
    invoke("LoadMenu", 1.0);
    if (!br::engine().prefs().hasKey("isFirstTime")) br::engine().prefs().setInt("isFirstTime", 1);
}

void GameConfigs::LoadMenu() { scenes::loadDirect(scenes::kMenu); }

BR_COMPONENT(GameConfigs) {
    c.shared("mee", &GameConfigs::mee).op("LoadMenu", &GameConfigs::LoadMenu);
}
