/*
 * Plays one reusable heart picture as a short animation. A crash calls the static lose, which
 * moves the live instance over the lost heart and sets its clock to zero; update then runs the
 * clock and show draws each moment from it.
 */
#include "level/HeartPop.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace {
constexpr float kSwell = 1.2f;  // grows to 1 + this
constexpr float kRise = 22.0f;  // page pixels upward
}  // namespace

void HeartPop::lose(int crashNumber) {
    HeartPop* pop = mee.get();
    if (!pop || pop->hearts.empty() || crashNumber < 1) return;
    const int n = static_cast<int>(pop->hearts.size());
    // With three hearts, crash 1 gives index 2 and crash 3 gives 0; later crashes stay at 0.
    const int lost = std::clamp(n - crashNumber, 0, n - 1);
    glm::vec3 p = pop->transform().localPosition();
    p.x = pop->hearts[static_cast<size_t>(lost)];
    pop->transform().setLocalPosition(p);
    pop->elapsed = 0.0f;
    pop->show(0.0f);
}

void HeartPop::awake() {
    mee = this;
    restY_ = transform().localPosition().y;
    show(popSeconds);
}

void HeartPop::update() {
    if (elapsed > popSeconds) return;
    elapsed += br::engine().deltaTime();
    show(elapsed);
}

void HeartPop::show(float t) {
    auto* image = gameObject().getComponent<br::UIImage>();
    if (!image) return;
    // A popSeconds of zero counts as finished, which avoids the division and leaves the heart
    // invisible.
    const float k = popSeconds > 0.0f ? std::clamp(t / popSeconds, 0.0f, 1.0f) : 1.0f;
    const float out = 1.0f - (1.0f - k) * (1.0f - k);  // eases out
    image->color.a = k >= 1.0f ? 0.0f : 1.0f - k * k;
    const float s = 1.0f + kSwell * out;
    transform().setLocalScale({s, s, 1.0f});
    glm::vec3 p = transform().localPosition();
    p.y = restY_ + kRise * out;
    transform().setLocalPosition(p);
}

void HeartPop::onDestroy() {
    if (mee.get() == this) mee = nullptr;
}

BR_COMPONENT(HeartPop) {
    c.field("hearts", &HeartPop::hearts)
        .field("popSeconds", &HeartPop::popSeconds)
        .state("elapsed", &HeartPop::elapsed);
}
