#include "controls/CameraShake.h"

#include <cmath>

#include "controls/ControlSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/render/Render.h"

namespace {
constexpr float kCrashMetres = 0.22f;     // peak offset of a full crash
constexpr float kDieAwaySeconds = 0.45f;  // gone by then
constexpr float kFade = 0.12f;            // s: the envelope falls to 1/e
}  // namespace

glm::vec3 CameraShake::offsetAt(float amplitude, float t) {
    if (t < 0.0f || t >= kDieAwaySeconds || amplitude <= 0.0f) return glm::vec3(0.0f);
    // Sines of unrelated frequencies: a jolt that does not repeat, without drawing on the game's
    // random numbers (a run must replay the same).
    const float a = amplitude * std::exp(-t / kFade);
    return {a * std::sin(t * 71.0f), a * 0.8f * std::sin(t * 53.0f + 1.3f),
            a * 0.5f * std::sin(t * 37.0f + 2.1f)};
}

void CameraShake::kick(float strength) {
    CameraShake* shake = mee.get();
    if (!shake || strength <= 0.0f) return;
    // Read at each bump: a change made on the pause page counts at once.
    if (!controlsettings::read(br::engine().prefs()).shake) return;
    const float now = shake->amplitude * std::exp(-shake->elapsed / kFade);
    const float wanted = kCrashMetres * strength;
    if (shake->elapsed < kDieAwaySeconds && now >= wanted) return;
    shake->amplitude = wanted;
    shake->elapsed = 0.0f;
}

void CameraShake::awake() {
    mee = this;
    elapsed = kDieAwaySeconds;
}

void CameraShake::update() {
    elapsed += br::engine().deltaTime();
    if (auto* camera = gameObject().getComponent<br::Camera>())
        camera->shakeOffset = offsetAt(amplitude, elapsed);
}

void CameraShake::onDestroy() {
    if (mee.get() == this) mee = nullptr;
}

BR_COMPONENT(CameraShake) {
    c.state("amplitude", &CameraShake::amplitude).state("elapsed", &CameraShake::elapsed);
}
