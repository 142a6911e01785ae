#pragma once
// The handbrake button: pressing or letting go holds the bus with a strong drag, which stays until
// a pedal of the bus's own pedal panel lifts it again.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class Handbrakebtn : public br::Component {
public:
    static inline br::Ref<Handbrakebtn> instance;

    br::Ref<br::GameObject> player;  // the bus, found by its tag

    void start() override;
    void Calltoplayer();
    void Brakedown();
    void Brakeup();
    // What a press of any of the bus's pedal buttons does first: the drag of the bus becomes 0.5.
    static void pedalPressed();
};
