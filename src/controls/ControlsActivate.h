#pragma once
// The registry of the driving control panel, which other components show and hide.
#include "platform/Component.h"

class ControlsActivate : public br::Component {
public:
    static inline br::Ref<ControlsActivate> instance;
};
