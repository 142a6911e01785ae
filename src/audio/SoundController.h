#pragma once
// The sound objects of the level scene.
#include "platform/Component.h"

class SoundController : public br::Component {
public:
    static inline br::Ref<SoundController> myScript;
};
