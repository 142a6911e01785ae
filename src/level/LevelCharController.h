#pragma once
// The passengers of the level being played, and how many board and leave at each stop.
#include <array>

#include "platform/Component.h"

class LevelCharController : public br::Component {
public:
    static inline br::Ref<LevelCharController> mee;
    // Entry k belongs to stop k + 1.
    static inline std::array<int, 5> numberOfPersonsIntoBus = {3, 2, 1, 0, 2};
    static inline std::array<int, 5> numberOfPersonsOutBus = {1, 2, 2, 2, 0};
    // Entry n - 1 belongs to level n.
    static inline std::array<int, 20> NumberOfBusStops = {2, 3, 4, 4, 4, 2, 3, 4, 4, 4,
                                                          3, 3, 3, 2, 4, 3, 3, 4, 3, 4};
};
