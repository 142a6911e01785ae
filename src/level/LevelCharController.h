#pragma once
// The passengers of the level being played, and how many board and leave at each stop.
#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Animator.h"
#include "state/Catalog.h"

class LevelCharController : public br::Component {
public:
    static inline br::Ref<LevelCharController> mee;
    // Entry k belongs to stop k + 1.
    static inline std::array<int, 5> numberOfPersonsIntoBus = {3, 2, 1, 0, 2};
    static inline std::array<int, 5> numberOfPersonsOutBus = {1, 2, 2, 2, 0};
    // Entry n - 1 belongs to level n: the catalogue's stop counts.
    static inline const catalog::StopCounts& NumberOfBusStops = catalog::stopCounts();

    using Group = std::vector<br::Ref<br::Animator>>;
    // Boarding groups: the people waiting at stop 1 to 4.
    Group CharacterAnimU1, CharacterAnimU2, CharacterAnimU3, CharacterAnimU4;
    // Leaving groups: the people who get off at stop 1 to 4.
    Group CharacterAnimD1, CharacterAnimD2, CharacterAnimD3, CharacterAnimD4;

    void start() override { mee = this; }

    // Group of stop n (1 to 4); nullptr outside that range.
    Group* boarding(int n);
    Group* leaving(int n);
    // Shows or hides every passenger object of a group.
    static void setGroupActive(const Group* group, bool active);
    // Member i switches to walking and sets off along its path.
    static void sendWalking(const Group* group, int count, bool activateFirst);
};
