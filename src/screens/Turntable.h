#pragma once
// A menu backdrop piece that turns slowly about its vertical axis (the bus on its turntable).
#include "platform/core/Component.h"

class Turntable : public br::Component {
public:
    float degreesPerSecond = 20.0f;
    // Shows the bus chosen on the bus selection screen in place of its child "MenuBus", so the
    // menus show the bus the player drives (the scene's bus until one is chosen).
    bool showsChosenBus = false;

    void awake() override;
    void update() override;
};
