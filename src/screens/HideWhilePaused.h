#pragma once
// Hides play controls while the game is paused (time scale 0), so a pause page stands alone.
#include <vector>

#include "platform/core/Component.h"

class HideWhilePaused : public br::Component {
public:
    std::vector<br::Ref<br::GameObject>> targets;

    void update() override;
};
