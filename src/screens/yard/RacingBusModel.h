#pragma once
// Destruction mode: dresses the yard's bus in the model of the bus chosen on the bus selection
// screen (bus 1 when none was chosen).
#include "platform/core/Component.h"

class RacingBusModel : public br::Component {
public:
    void awake() override;
};
