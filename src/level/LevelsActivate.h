#pragma once
// Shows the chosen level of the level scene, hides the others, and finds the bus stops of
// the shown level.
#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "state/Catalog.h"

class LevelsActivate : public br::Component {
public:
    static inline br::Ref<LevelsActivate> instance;

    static constexpr int kStops = catalog::kMaxStops;
    // Fields Level1, Level2 ... (one per level of the catalogue), BusStopTriggers1..4 and
    // busStopBusPosition1..4 (index 0 is number 1).
    std::vector<br::Ref<br::GameObject>> levels =
        std::vector<br::Ref<br::GameObject>>(static_cast<size_t>(catalog::levels()));
    std::array<br::Ref<br::GameObject>, kStops> stopTriggers, stopPositions;

    void awake() override;
    // The parent object of level n (1 to catalog::levels()); nullptr outside that range or when unset.
    br::GameObject* level(int n) const;
    // Trigger set / stop position of stop n (1 to 4); nullptr outside that range or when unset.
    br::GameObject* triggerSet(int n) const;
    br::GameObject* stopPosition(int n) const;
};
