#pragma once
// Shows the chosen level of the level scene, hides the others, and finds the bus stops of
// the shown level.
#include <array>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "state/Catalog.h"

class LevelsActivate : public br::Component {
public:
    static inline br::Ref<LevelsActivate> instance;

    static constexpr int kLevels = catalog::kLevels;
    static constexpr int kStops = catalog::kMaxStops;
    // Fields Level1, Level2 ... (one per level), BusStopTriggers1..4 and busStopBusPosition1..4 (index 0 is
    // number 1).
    std::array<br::Ref<br::GameObject>, kLevels> levels;
    std::array<br::Ref<br::GameObject>, kStops> stopTriggers, stopPositions;

    void awake() override;
    // The parent object of level n (1 to kLevels); nullptr outside that range or when unset.
    br::GameObject* level(int n) const;
    // Trigger set / stop position of stop n (1 to 4); nullptr outside that range or when unset.
    br::GameObject* triggerSet(int n) const;
    br::GameObject* stopPosition(int n) const;
};
