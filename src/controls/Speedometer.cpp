/*
 * Reads the bus's speed each frame and feeds the same value to the number and the needle, either
 * of which may be unset.
 */
#include "controls/Speedometer.h"

#include <algorithm>
#include <cmath>

#include "level/JControlledCar.h"
#include "platform/core/Registry.h"
#include "platform/vehicle/VehicleController.h"

std::string Speedometer::readoutFor(float kmh) {
    if (!std::isfinite(kmh)) return "0";
    // Capping before rounding limits the text to three digits: -12.6 shows "13" and 1200 shows
    // "999".
    return std::to_string(std::lround(std::min(std::abs(kmh), 999.0f)));
}

float Speedometer::needleDegrees(float kmh) const {
    const float top = std::max(fullScaleKmh, 1.0f);
    const float share = std::isfinite(kmh) ? std::clamp(std::abs(kmh) / top, 0.0f, 1.0f) : 0.0f;
    // With the default 60 km/h and 240 degrees, 0 gives +120, 30 gives 0 (straight up) and 60
    // gives -120.
    return sweepDegrees * (0.5f - share);
}

void Speedometer::update() {
    // Stays 0 without a bus or vehicle, so the dial rests at zero.
    float kmh = 0.0f;
    if (const JControlledCar* bus = JControlledCar::mee.get())
        if (const auto* vehicle = bus->getComponent<br::VehicleController>()) kmh = vehicle->speedKmh();
    if (br::UIText* text = readout.get()) {
        std::string shown = readoutFor(kmh);
        if (text->text != shown) text->text = std::move(shown);
    }
    if (br::GameObject* n = needle.get())
        n->transform().setLocalEulerAngles({0.0f, 0.0f, needleDegrees(kmh)});
}

BR_COMPONENT(Speedometer) {
    c.field("readout", &Speedometer::readout)
        .field("needle", &Speedometer::needle)
        .field("fullScaleKmh", &Speedometer::fullScaleKmh)
        .field("sweepDegrees", &Speedometer::sweepDegrees);
}
