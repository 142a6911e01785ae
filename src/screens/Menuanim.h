#pragma once
// The main menu's intro, and the stored sound setting applied when the menu opens.
#include "platform/core/Component.h"

class Menuanim : public br::Component {
public:
    br::Ref<br::GameObject> tittle, Play, sound;

    void awake() override;
    void start() override;
};
