/*
 * Sets the locks on the level tiles, pages between themes and turns a tap on a tile into the
 * shared state of the next attempt. start() draws the locks from the stored counters, and
 * chooseLevel() puts the same reachable() test to each tap, so overlay and tap follow one rule. An
 * accepted tap fills JControlledCar's statics and chosenLevel before the bus selection loads;
 * there MenuGUI_FT::openGame takes chosenLevel and starts that level.
 */
#include "screens/Levelselection.h"

#include <algorithm>

#include "level/JControlledCar.h"
#include "platform/core/Engine.h"
#include "screens/LockedTile.h"
#include "state/Progress.h"
#include "state/SceneNames.h"
#include "state/gameEnum.h"

namespace {
// A theme tile's lock overlay: its child named for the lock, drawn over the tile's own number.
br::GameObject* lockOverlayOf(br::GameObject* tile) {
    if (!tile) return nullptr;
    for (auto& c : tile->children())
        if (c->name.find("Lock") != std::string::npos) return c.get();
    // With no child named for the lock, the first child is taken as the overlay.
    return tile->child(0);
}
}  // namespace

// Both numbers count from 1 and index the arrays unchecked, so callers must check the range first,
// as chooseLevel does and start's loop bounds ensure.
br::GameObject* Levelselection::tile(int theme, int level) const {
    const std::array<const std::array<br::Ref<br::GameObject>, catalog::kLevelsPerTheme>*, catalog::kThemes>
        themes = {&levelLocks_Th1, &levelLocks_Th2, &levelLocks_Th3, &levelLocks_Th4};
    return (*themes[static_cast<size_t>(theme - 1)])[static_cast<size_t>(level - 1)].get();
}

bool Levelselection::reachable(int theme, int level) {
    if (theme < 1 || theme > catalog::kThemes || level < 1 || level > catalog::kLevelsPerTheme) return false;
    const auto& prefs = br::engine().prefs();
    const int n = catalog::levelOf(theme, level);
    // A missing count reads as 1, which opens no level beyond the game's first.
    const int unlocked = prefs.hasKey("TotalLevelsUnlocked") ? prefs.getInt("TotalLevelsUnlocked") : 1;
    // Both counts must agree: where n is 6, a game count of 5 keeps the level shut even if its
    // theme's count is already 1. Level 1 is excused from the game count only.
    return prefs.getInt(gameEnum::themeKey(theme)) >= level && (n == 1 || unlocked >= n);
}

void Levelselection::start() {
    chosenLevel = 0;  // back on this screen: an earlier choice is left behind
    auto& prefs = br::engine().prefs();
    // Must precede the loop: reachable() reads the theme counts without asking whether they exist.
    progress::writeMissingDefaults(prefs);
    for (int t = 1; t <= catalog::kThemes; ++t)
        for (int l = 1; l <= catalog::kLevelsPerTheme; ++l)
            if (br::GameObject* lockOverlay = lockOverlayOf(tile(t, l)))
                lockOverlay->setActive(!reachable(t, l));
}

void Levelselection::selectthemenext() {
    // Stops at the last theme instead of wrapping round to the first.
    indexTheme = std::min(indexTheme + 1, catalog::kThemes);
    CheckThemesToBeVisible();
}

void Levelselection::selectthemeprev() {
    indexTheme = std::max(indexTheme - 1, 1);
    CheckThemesToBeVisible();
}

void Levelselection::CheckThemesToBeVisible() {
    // indexTheme is also a bound field, so a value out of range leaves the pages as they are.
    if (indexTheme < 1 || indexTheme > catalog::kThemes) return;
    const std::array<br::Ref<br::GameObject>*, catalog::kThemes> groups = {&Theme1Group, &Theme2Group,
                                                                           &Theme3Group, &Theme4Group};
    for (int t = 1; t <= catalog::kThemes; ++t)
        if (auto* g = groups[t - 1]->get()) g->setActive(t == indexTheme);
}

void Levelselection::chooseLevel(int theme, int level) {
    if (theme < 1 || theme > catalog::kThemes || level < 1 || level > catalog::kLevelsPerTheme) return;
    if (!reachable(theme, level)) {
        if (br::GameObject* t = tile(theme, level)) lockedtile::refuse(*t);
        return;
    }
    // Theme 2, level 3 gives "LEVEL2_3".
    JControlledCar::myLevelname = "LEVEL" + std::to_string(theme) + "_" + std::to_string(level);
    JControlledCar::CurrentTheme = theme;
    JControlledCar::CurrentThemeLevel = level;
    JControlledCar::CurrentLevelNew = catalog::levelOf(theme, level);
    JControlledCar::crashPointsNum = 0;  // a new attempt
    chosenLevel = JControlledCar::CurrentLevelNew;
    scenes::loadDirect(scenes::kBusSelection);
}

BR_COMPONENT(Levelselection) {
    c.field("Theme1Group", &Levelselection::Theme1Group)
        .field("Theme2Group", &Levelselection::Theme2Group)
        .field("Theme3Group", &Levelselection::Theme3Group)
        .field("Theme4Group", &Levelselection::Theme4Group)
        .field("levelLocks_Th1", &Levelselection::levelLocks_Th1)
        .field("levelLocks_Th2", &Levelselection::levelLocks_Th2)
        .field("levelLocks_Th3", &Levelselection::levelLocks_Th3)
        .field("levelLocks_Th4", &Levelselection::levelLocks_Th4)
        .field("indexTheme", &Levelselection::indexTheme)
        .shared("chosenLevel", &Levelselection::chosenLevel)
        .op("selectthemenext", &Levelselection::selectthemenext)
        .op("selectthemeprev", &Levelselection::selectthemeprev)
        .op("CheckThemesToBeVisible", &Levelselection::CheckThemesToBeVisible);
    // t is captured by value because the operations run after this loop has ended.
    for (int t = 1; t <= catalog::kThemes; ++t)
        c.opIndexed("Theme" + std::to_string(t) + "Level", 1, catalog::kLevelsPerTheme,
                    [t](Levelselection& self, int l) { self.chooseLevel(t, l); });
}
