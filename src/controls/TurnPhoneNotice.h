#pragma once
// Over a screen held upright that is too narrow for its controls to be pressed well (something
// that can be pressed now is drawn under a fingertip's 44 points), a note across the middle to
// turn the phone. It only says so: the controls under it still work.
#include "platform/core/Component.h"

class TurnPhoneNotice : public br::Component {
public:
    static constexpr const char* kText = "Turn your phone";
    // The shorter side of the smallest thing that can be pressed now, in points; a large number
    // when there is none.
    static float smallestPressablePoints();
    // Whether the notice shows on the screen as it is now.
    static bool needed();
    void onGUI(br::Gui& gui) override;
};
