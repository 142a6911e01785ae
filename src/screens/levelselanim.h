#pragma once
// The level selection screen's intro: title, then both arrows together, then home.
#include "platform/core/Component.h"

class levelselanim : public br::Component {
public:
    br::Ref<br::GameObject> tittle, next, prev, home;

    void start() override;
};
