#pragma once
// Shows the chosen level of the level scene and finds its bus stops.
#include "platform/Component.h"

class LevelsActivate : public br::Component {
public:
    static inline br::Ref<LevelsActivate> instance;
};
