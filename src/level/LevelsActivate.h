#pragma once
// Shows the chosen level of the level scene, hides the other nineteen, and finds the bus stops of
// the shown level.
#include "platform/Component.h"
#include "platform/GameObject.h"

class LevelsActivate : public br::Component {
public:
    static inline br::Ref<LevelsActivate> instance;

    static constexpr int kLevels = 20;
    br::Ref<br::GameObject> Level1, Level2, Level3, Level4, Level5, Level6, Level7, Level8, Level9, Level10;
    br::Ref<br::GameObject> Level11, Level12, Level13, Level14, Level15, Level16, Level17, Level18, Level19,
        Level20;
    br::Ref<br::GameObject> BusStopTriggers1, BusStopTriggers2, BusStopTriggers3, BusStopTriggers4;
    br::Ref<br::GameObject> busStopBusPosition1, busStopBusPosition2, busStopBusPosition3, busStopBusPosition4;

    void awake() override;
    // The parent object of level n (1 to 20); nullptr outside that range or when unset.
    br::GameObject* level(int n) const;
    // Trigger set / stop position of stop n (1 to 4); nullptr outside that range or when unset.
    br::GameObject* triggerSet(int n) const;
    br::GameObject* stopPosition(int n) const;
};
