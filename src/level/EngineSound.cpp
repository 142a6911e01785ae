#include "level/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Registry.h"
#include "platform/vehicle/VehicleController.h"

namespace {
// Seconds the engine takes to follow: the revs a little slower than the pedal.
constexpr float kPitchLag = 0.25f;
constexpr float kPedalLag = 0.12f;
}  // namespace

float EngineSound::pitchFor(float speedFraction, float throttle, float topPitch) {
    const float s = std::clamp(speedFraction, 0.0f, 1.0f);
    // The pedal lifts the revs a little before the bus moves (the torque converter slips).
    return 1.0f + (topPitch - 1.0f) * s + 0.12f * std::clamp(throttle, 0.0f, 1.0f) * (1.0f - s);
}

void EngineSound::lateUpdate() {
    br::Engine& e = br::engine();
    const float dt = e.deltaTime();
    if (dt <= 0) return;  // game time stands still: so does the engine's sound
    auto* bus = gameObject().getComponent<br::VehicleController>();
    auto* idle = gameObject().getComponent<br::AudioSource>();
    if (!bus || !idle) return;
    const float top = std::max(1.0f, bus->topSpeedKmh);
    const float pedal = bus->reversing() ? bus->throttle() * 0.6f : bus->throttle();
    throttle_ = br::approach(throttle_, pedal, dt, kPedalLag);
    const float target = pitchFor(std::abs(bus->speedKmh()) / top, throttle_, topPitch);
    pitch_ = br::approach(pitch_, target, dt, kPitchLag);
    idle->pitch = pitch_;
    idle->volume = idleVolume * (1.0f - 0.4f * throttle_);
    idle->refresh();
    if (br::GameObject* l = load.get())
        if (auto* source = l->getComponent<br::AudioSource>()) {
            source->pitch = pitch_;
            source->volume = loadVolume * throttle_;
            source->refresh();
        }
}

BR_COMPONENT(EngineSound) {
    c.field("load", &EngineSound::load)
        .field("idleVolume", &EngineSound::idleVolume)
        .field("loadVolume", &EngineSound::loadVolume)
        .field("topPitch", &EngineSound::topPitch);
}
