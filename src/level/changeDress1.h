#pragma once
// A random choice among 4 clothing materials when the character is created.
#include "platform/core/Component.h"
#include "platform/render/Render.h"

class changeDress1 : public br::Component {
public:
    br::Material newMater1, newMater2, newMater3, newMater4;
    int chosen = 0;  // the material number put on, 1 to 4

    void start() override;
};
