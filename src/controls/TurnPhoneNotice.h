#pragma once
// Over a screen held upright that is too narrow for the driving controls to be pressed well (the
// page would draw the smallest control under a fingertip's 44 points), a note across the middle
// to turn the phone. It only says so: the controls under it still work.
#include "platform/Component.h"

class TurnPhoneNotice : public br::Component {
public:
    float smallestTarget = 100.0f;  // page pixels: the side of the screen's smallest control

    static constexpr const char* kText = "Turn your phone";
    // Whether the notice shows on the screen as it is now.
    bool needed() const;
    void onGUI(br::Gui& gui) override;
};
