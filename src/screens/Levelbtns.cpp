/*
 * Turns the grid's buttons into level starts and page slides. startLevel checks the unlocked count
 * in the prefs and passes on to playLevel, which stores the chosen level and loads the level
 * scene.
 */
#include "screens/Levelbtns.h"

#include "ads/GameConfigs.h"
#include "level/JControlledCar.h"
#include "platform/core/Engine.h"
#include "screens/LevelPanel.h"
#include "screens/LockedTile.h"
#include "screens/levellocksnew.h"
#include "state/Catalog.h"
#include "state/SceneNames.h"

void Levelbtns::startLevel(int k) {
    if (k < 1 || k > catalog::levels()) return;
    // Level 1 is open whatever the prefs hold. With 3 levels unlocked, level 4 is refused on the
    // parent object of its lock.
    if (k >= 2 && br::engine().prefs().getInt("TotalLevelsUnlocked") < k) {
        if (auto* locks = br::engine().findComponent<levellocksnew>())
            if (br::GameObject* lock = locks->lock(k); lock && lock->parent())
                lockedtile::refuse(*lock->parent());
        return;
    }
    playLevel(k);
}

void Levelbtns::playLevel(int k) {
    if (k < 1 || k > catalog::levels()) return;
    if (k != 11) GameConfigs::requestAd("levelselection");  // level 11 never had one
    // One scene serves every level, so the number has to be stored before it loads.
    br::engine().prefs().setInt("CurrentLevel", k);
    JControlledCar::crashPointsNum = 0;  // a new attempt
    scenes::loadThroughLoading(scenes::kMainLevel);
}

void Levelbtns::RightArrow() {
    br::GameObject* panel = levelpanel::find();
    if (!panel) return;
    const auto page = levelpanel::pageAt(panel->transform().localPosition().x);
    // There is no page while the panel is moving, so a press during a slide does nothing, nor does
    // one on the last page.
    if (page && *page < catalog::pages()) levelpanel::slideTo(*panel, catalog::pageX(*page + 1));
}

void Levelbtns::LeftArrow() {
    br::GameObject* panel = levelpanel::find();
    if (!panel) return;
    const auto page = levelpanel::pageAt(panel->transform().localPosition().x);
    if (page && *page > 1) levelpanel::slideTo(*panel, catalog::pageX(*page - 1));
}

BR_COMPONENT(Levelbtns) {
    c.opIndexed("Level", 1, catalog::levels(), [](Levelbtns& self, int k) { self.startLevel(k); });
    c.op("RightArrow", &Levelbtns::RightArrow).op("LeftArrow", &Levelbtns::LeftArrow);
}
