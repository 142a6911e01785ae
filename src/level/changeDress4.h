#pragma once
// A random choice among 5 clothing materials when the character is created.
#include "platform/core/Component.h"
#include "platform/render/Render.h"

class changeDress4 : public br::Component {
public:
    br::Material newMater1, newMater2, newMater3, newMater4, newMater5;
    int chosen = 0;  // the material number put on, 1 to 5

    void start() override;
};
