#pragma once
// A traffic car's engine: its looping, spatial engine sound on the car's own object, a little higher
// the faster the car goes, so a car passing or pulling away is heard doing it.
#include "platform/core/Component.h"

class CarSound : public br::Component {
public:
    float idlePitch = 0.85f;  // of the source's own pitch, standing still
    float fastPitch = 1.35f;  // at `fastSpeed` and above
    float fastSpeed = 11.0f;  // m/s (about 40 km/h)

    float basePitch() const { return basePitch_; }  // the source's own, from the scene

    void start() override;
    void lateUpdate() override;

private:
    float basePitch_ = 1.0f, pitch_ = 1.0f;
};
