#pragma once
// Plays a sound object each time its own object comes on screen (a page shown by activating it,
// such as the level-fail page), not while it stays shown.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class ShowSound : public br::Component {
public:
    br::Ref<br::GameObject> sound;

    void update() override;

private:
    long long lastFrame_ = -2;
};
