#pragma once
// The registry of the driving control panel, which other components show and hide.
#include "platform/Component.h"
#include "platform/GameObject.h"

class ControlsActivate : public br::Component {
public:
    static inline br::Ref<ControlsActivate> instance;

    br::Ref<br::GameObject> busControls;  // every on-screen driving control

    void start() override { instance = this; }
    // Shows or hides the live panel; nothing when there is none.
    static void setPanelActive(bool active);
};
