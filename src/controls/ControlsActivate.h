#pragma once
// The registry of the driving control panel, which other components show and hide. The panel is
// the whole of the player's driving controls: while it is hidden, neither its pedals nor the keys
// nor a game controller (nor the built-in driver) drive the bus.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class ControlsActivate : public br::Component {
public:
    static inline br::Ref<ControlsActivate> instance;

    br::Ref<br::GameObject> busControls;  // every on-screen driving control

    void start() override;
    // Shows or hides the live panel; nothing when there is none. Once the level's outcome is
    // decided (failed, or finishing) the panel stays hidden.
    static void setPanelActive(bool active);
    // Whether the level's outcome is decided, installed by the level's bus: the controls do not
    // know the level. Unset, nothing is decided.
    static inline std::function<bool()> outcomeDecided;
    // Whether the bus may be driven now: true unless a live panel is hidden.
    static bool panelShown();
};
