#pragma once
// An object that slides sideways with the steering wheel: local x = 3 x the bus's sideways offset.
#include "platform/core/Component.h"

class moveMeNow : public br::Component {
public:
    void update() override;
};
