#pragma once
// The shared menu buttons: play, career, destruction mode, home and more games, used by the main
// menu and the other menu screens.
#include "platform/core/Component.h"

class menubtns : public br::Component {
public:
    void Play();
    void Carrermode();
    void Distructionmode();
    void Home();
    void More();
};
