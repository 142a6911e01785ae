#include "screens/levellocksnew.h"

#include "platform/core/Engine.h"
#include "screens/LevelPanel.h"
#include "state/Progress.h"

br::GameObject* levellocksnew::lock(int level) const {
    return level >= 2 && level <= 20 ? locks[level - 2].get() : nullptr;
}

std::optional<float> levellocksnew::pageFor(int n) {
    if (n >= 5 && n <= 8) return levelpanel::kPageX[1];
    if (n >= 9 && n <= 12) return levelpanel::kPageX[2];
    if (n >= 13 && n <= 16) return levelpanel::kPageX[3];
    if (n >= 17 && n <= 20) return levelpanel::kPageX[4];
    return std::nullopt;
}

void levellocksnew::start() {
    auto& prefs = br::engine().prefs();
    progress::writeMissingLevelsUnlocked(prefs);
    const int n = prefs.getInt("TotalLevelsUnlocked");
    for (int k = 2; k <= 20 && k <= n; ++k)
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
        "Lock", 2, 20, [](levellocksnew & self, int k) -> auto& { return self.locks[k - 2]; });
    c.op("NextLevel", &levellocksnew::NextLevel);
}
