#include "screens/levellocksnew.h"

#include "platform/Engine.h"
#include "screens/LevelPanel.h"
#include "state/Progress.h"

br::GameObject* levellocksnew::lock(int level) const {
    const std::array<const br::Ref<br::GameObject>*, 19> locks = {
        &Lock2,  &Lock3,  &Lock4,  &Lock5,  &Lock6,  &Lock7,  &Lock8,  &Lock9,  &Lock10, &Lock11,
        &Lock12, &Lock13, &Lock14, &Lock15, &Lock16, &Lock17, &Lock18, &Lock19, &Lock20};
    return level >= 2 && level <= 20 ? locks[level - 2]->get() : nullptr;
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
#define BR_LOCK(N) c.field("Lock" #N, &levellocksnew::Lock##N);
    BR_LOCK(2) BR_LOCK(3) BR_LOCK(4) BR_LOCK(5) BR_LOCK(6) BR_LOCK(7) BR_LOCK(8) BR_LOCK(9) BR_LOCK(10) BR_LOCK(11)
    BR_LOCK(12) BR_LOCK(13) BR_LOCK(14) BR_LOCK(15) BR_LOCK(16) BR_LOCK(17) BR_LOCK(18) BR_LOCK(19) BR_LOCK(20)
#undef BR_LOCK
    c.op("NextLevel", &levellocksnew::NextLevel);
}
