#pragma once
// The ad wrapper of the start scene. It survives every scene change, so one wrapper serves the
// whole run; it is also what leaves the start scene for the main menu.
#include "platform/Component.h"

class GameConfigs : public br::Component {
public:
    static inline br::Ref<GameConfigs> mee;

    void awake() override;
    void start() override;
    void LoadMenu();
};
