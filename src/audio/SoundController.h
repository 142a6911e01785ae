#pragma once
// The sound objects of the level scene, reached by other components through `myScript`.
#include "platform/core/Component.h"

class SoundController : public br::Component {
public:
    static inline br::Ref<SoundController> myScript;

    br::Ref<br::GameObject> Sound_LF;           // crash, also played when the level ends
    br::Ref<br::GameObject> Sound_BusAcel;      // the bus accelerating
    br::Ref<br::GameObject> Sound_BusIdle;      // the bus idling
    br::Ref<br::GameObject> Sound_PlayArea;     // the play area's sound
    br::Ref<br::GameObject> Sound_PlayAreaAmb;  // the play area's ambience

    void awake() override { myScript = this; }
};
