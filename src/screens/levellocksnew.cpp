/*
 * Turns the saved count "TotalLevelsUnlocked" into hidden locks and a panel position. start() does
 * both once, while NextLevel() reads the count again and only slides the panel.
 */
#include "screens/levellocksnew.h"

#include "platform/core/Engine.h"
#include "screens/LevelPanel.h"
#include "state/Progress.h"

br::GameObject* levellocksnew::lock(int level) const {
    return level >= 2 && level <= catalog::levels() ? locks[static_cast<size_t>(level - 2)].get() : nullptr;
}

// With 10 levels to a page, n = 10 gives none, while n = 11 gives (11 - 1) / 10 + 1 = page 2.
std::optional<float> levellocksnew::pageFor(int n) {
    // The page of the newest open level; a count past the last level stays on page 1.
    if (n <= catalog::kLevelsPerPage || n > catalog::levels()) return std::nullopt;
    return catalog::pageX((n - 1) / catalog::kLevelsPerPage + 1);
}

void levellocksnew::start() {
    auto& prefs = br::engine().prefs();
    // Has to run before the count is read below.
    progress::writeMissingLevelsUnlocked(prefs);
    const int n = prefs.getInt("TotalLevelsUnlocked");
    // Bounded by the catalog too, so a count past the last level opens every lock.
    for (int k = 2; k <= catalog::levels() && k <= n; ++k)
        if (auto* l = lock(k)) l->setActive(false);
    NextLevel();
}

void levellocksnew::NextLevel() {
    const auto target = pageFor(br::engine().prefs().getInt("TotalLevelsUnlocked"));
    br::GameObject* panel = levelpanel::find();
    if (target && panel) levelpanel::slideTo(*panel, *target);
}

BR_COMPONENT(levellocksnew) {
    c.fieldIndexed(
        "Lock", 2, catalog::levels(),
        [](levellocksnew & self, int k) -> auto& { return self.locks[static_cast<size_t>(k - 2)]; });
    c.op("NextLevel", &levellocksnew::NextLevel);
}
