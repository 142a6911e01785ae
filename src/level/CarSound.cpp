/*
 * Each frame the car's speed sets a target pitch between idle and fast, and the audio source moves
 * towards it from the pitch captured in start().
 */
#include "level/CarSound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Registry.h"
#include "platform/motion/Physics.h"

void CarSound::start() {
    if (auto* source = gameObject().getComponent<br::AudioSource>()) basePitch_ = source->pitch;
    pitch_ = idlePitch;
}

void CarSound::lateUpdate() {
    const float dt = br::engine().deltaTime();
    if (dt <= 0) return;
    auto* source = gameObject().getComponent<br::AudioSource>();
    auto* body = gameObject().getComponent<br::Rigidbody>();
    if (!source || !body) return;
    // The 0.1 floor keeps a zero fastSpeed from dividing by zero. With the defaults, 5.5 m/s gives
    // 0.5 and a target of 1.10.
    const float fraction = std::clamp(glm::length(body->velocity) / std::max(0.1f, fastSpeed), 0.0f, 1.0f);
    const float target = idlePitch + (fastPitch - idlePitch) * fraction;
    pitch_ = br::approach(pitch_, target, dt, 0.3f);
    // Multiplying the stored base, not the current pitch, stops the factor compounding every
    // frame.
    source->pitch = basePitch_ * pitch_;
    source->refresh();
}

BR_COMPONENT(CarSound) {
    c.field("idlePitch", &CarSound::idlePitch)
        .field("fastPitch", &CarSound::fastPitch)
        .field("fastSpeed", &CarSound::fastSpeed);
}
