#pragma once
// A traffic car's blocking check: looks 10 units ahead every frame; an obstacle, another traffic
// car or a body tagged "mainBus" in the way freezes the car, a clear way lets it drive on, and a
// car that stays blocked for 10 s is taken out of the level.
#include "platform/Component.h"

class checkForRendering1 : public br::Component {
public:
    static constexpr float kLookAhead = 10.0f;
    static constexpr double kRemoveAfter = 10.0;

    void update() override;
    void StopMe();
    void StartMe();
    void tryingToRemoveMe();
};
