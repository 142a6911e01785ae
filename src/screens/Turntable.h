#pragma once
// A menu backdrop piece that turns slowly about its vertical axis (the bus on its turntable).
#include "platform/Component.h"

class Turntable : public br::Component {
public:
    float degreesPerSecond = 20.0f;

    void update() override;
};
