#pragma once
// The level-complete screen.
#include "platform/Component.h"

class Levelcomplete : public br::Component {
public:
    static inline int unlocklevel = 0;
    static inline bool levelcomplete = false;
};
