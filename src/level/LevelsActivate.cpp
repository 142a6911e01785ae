/*
 * Turns on the level stored in the preferences, turns the others off, then looks up the stop
 * objects by name and keeps them for the accessors. The accessors take numbers from 1 and check
 * the range before they index, so callers may pass any number.
 */
#include "level/LevelsActivate.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

void LevelsActivate::awake() {
    instance = this;
    const int n = br::engine().prefs().getInt("CurrentLevel");
    // A stored number outside the list leaves the levels as the scene has them. With 3 stored,
    // levels[2] is shown and the rest are hidden.
    if (n >= 1 && n <= static_cast<int>(levels.size())) {
        for (int i = 0; i < static_cast<int>(levels.size()); ++i)
            if (br::GameObject* obj = level(i + 1)) obj->setActive(i + 1 == n);
    }
    // Lookups find only active objects, so each level may carry its own copies of these names.
    br::Engine& e = br::engine();
    // This must follow the switching above, or a name could resolve to the copy in a level about
    // to be hidden.
    for (int k = 1; k <= kStops; ++k) {
        stopTriggers[k - 1] = e.find("BusStop_" + std::to_string(k));
        stopPositions[k - 1] = e.find("Position" + std::to_string(k));
    }
}

br::GameObject* LevelsActivate::level(int n) const {
    return n >= 1 && n <= static_cast<int>(levels.size()) ? levels[static_cast<size_t>(n - 1)].get()
                                                          : nullptr;
}

br::GameObject* LevelsActivate::triggerSet(int n) const {
    return n >= 1 && n <= kStops ? stopTriggers[n - 1].get() : nullptr;
}

br::GameObject* LevelsActivate::stopPosition(int n) const {
    return n >= 1 && n <= kStops ? stopPositions[n - 1].get() : nullptr;
}

BR_COMPONENT(LevelsActivate) {
    c.shared("instance", &LevelsActivate::instance)
        .fieldIndexed(
            "Level", 1, catalog::levels(),
            [](LevelsActivate & self, int k) -> auto& { return self.levels[static_cast<size_t>(k - 1)]; })
        .fieldIndexed(
            "BusStopTriggers", 1, LevelsActivate::kStops,
            [](LevelsActivate & self, int k) -> auto& { return self.stopTriggers[k - 1]; })
        .fieldIndexed(
            "busStopBusPosition", 1, LevelsActivate::kStops,
            [](LevelsActivate & self, int k) -> auto& { return self.stopPositions[k - 1]; });
}
