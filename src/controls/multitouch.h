#pragma once
// The pedal screen textures: accelerator, brake and reverse, hit-tested against every touch.
#include "platform/Component.h"

class multitouch : public br::Component {
public:
    // Pedal state of the current frame.
    static inline bool accelG = false;
    static inline bool deAccelG = false;
    static inline bool Is_Reverse = false;
    // While false the accelerator also asks for reverse.
    static inline bool goForward = true;
};
