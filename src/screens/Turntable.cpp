#include "screens/Turntable.h"

#include "platform/Engine.h"

void Turntable::update() {
    // Unscaled, so the backdrop keeps turning behind a paused page.
    transform().rotate({0.0f, degreesPerSecond * br::engine().unscaledDeltaTime(), 0.0f});
}

BR_COMPONENT(Turntable) {
    c.field("degreesPerSecond", &Turntable::degreesPerSecond);
}
