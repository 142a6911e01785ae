#include "screens/Levelbtns.h"

#include "ads/GameConfigs.h"
#include "level/JControlledCar.h"
#include "platform/Engine.h"
#include "screens/LevelPanel.h"
#include "state/SceneNames.h"

void Levelbtns::startLevel(int k) {
    if (k < 1 || k > 20) return;
    if (k >= 2 && br::engine().prefs().getInt("TotalLevelsUnlocked") < k) return;
    if (k != 11) GameConfigs::requestAd("levelselection");  // level 11 never had one
    br::engine().prefs().setInt("CurrentLevel", k);
    JControlledCar::crashPointsNum = 0;  // a new attempt
    scenes::loadThroughLoading(scenes::kMainLevel);
}

void Levelbtns::RightArrow() {
    br::GameObject* panel = levelpanel::find();
    if (!panel) return;
    const auto page = levelpanel::pageAt(panel->transform().localPosition.x);
    if (page && *page < 5) levelpanel::slideTo(*panel, levelpanel::kPageX[*page]);
}

void Levelbtns::LeftArrow() {
    br::GameObject* panel = levelpanel::find();
    if (!panel) return;
    const auto page = levelpanel::pageAt(panel->transform().localPosition.x);
    if (page && *page > 1) levelpanel::slideTo(*panel, levelpanel::kPageX[*page - 2]);
}

BR_COMPONENT(Levelbtns) {
#define BR_LEVEL_OP(N) c.op("Level" #N, &Levelbtns::Level##N);
    BR_LEVEL_OP(1) BR_LEVEL_OP(2) BR_LEVEL_OP(3) BR_LEVEL_OP(4) BR_LEVEL_OP(5) BR_LEVEL_OP(6) BR_LEVEL_OP(7)
    BR_LEVEL_OP(8) BR_LEVEL_OP(9) BR_LEVEL_OP(10) BR_LEVEL_OP(11) BR_LEVEL_OP(12) BR_LEVEL_OP(13) BR_LEVEL_OP(14)
    BR_LEVEL_OP(15) BR_LEVEL_OP(16) BR_LEVEL_OP(17) BR_LEVEL_OP(18) BR_LEVEL_OP(19) BR_LEVEL_OP(20)
#undef BR_LEVEL_OP
    c.op("RightArrow", &Levelbtns::RightArrow).op("LeftArrow", &Levelbtns::LeftArrow);
}
