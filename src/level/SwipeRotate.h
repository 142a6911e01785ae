#pragma once
// An object that the player turns by swiping up and down: each frame of movement turns it by the
// running sum of the swipe, about its own forward axis.
#include "platform/core/Component.h"

class SwipeRotate : public br::Component {
public:
    float angle = 0.0f;  // degrees

    void update() override;
};
