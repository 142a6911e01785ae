#pragma once
// The bus's engine as the driver hears it: the bus's own looping engine sound and a second loop for
// the engine under load, both at one pitch that rises with the wheels' speed and with the
// accelerator, the load loop louder the more the pedal is down. Idle is a slow, even beat; pulling
// away rises and roars; braking or coasting lets the load go and the pitch fall with the speed.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class EngineSound : public br::Component {
public:
    br::Ref<br::GameObject> load;  // the loop under load; the bus's own audio source is the idle one
    float idleVolume = 0.5f;
    float loadVolume = 0.6f;
    float topPitch = 2.6f;  // pitch at the bus's top speed (idle is 1)

    // The pitch of both loops for a speed as a fraction of top speed (0..1) and a pedal (0..1).
    static float pitchFor(float speedFraction, float throttle, float topPitch);

    void lateUpdate() override;

private:
    float pitch_ = 1.0f, throttle_ = 0.0f;
};
