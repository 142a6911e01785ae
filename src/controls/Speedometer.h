#pragma once
// The speedometer of the driving HUD: the bus's speed in km/h as a number and as a needle on a
// dial (the needle is a picture that turns about the dial's centre).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Ui.h"

class Speedometer : public br::Component {
public:
    br::Ref<br::UIText> readout;     // the number
    br::Ref<br::GameObject> needle;  // drawn pointing up
    float fullScaleKmh = 60.0f;      // the top of the dial
    float sweepDegrees = 240.0f;     // from 0 km/h at the lower left round to full scale at the lower right

    // The number shown for a signed speed: whole km/h, reversing counts as speed too.
    static std::string readoutFor(float kmh);
    // The needle's turn (counter-clockwise degrees from straight up) for a signed speed.
    float needleDegrees(float kmh) const;

    void update() override;
};
