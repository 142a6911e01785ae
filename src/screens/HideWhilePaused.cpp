/*
 * Each frame switches its targets on while the time scale is above 0 and off otherwise, skipping
 * empty references.
 */
#include "screens/HideWhilePaused.h"

#include "platform/core/Engine.h"

void HideWhilePaused::update() {
    const bool playing = br::engine().timeScale() > 0.0f;
    for (auto& t : targets)
        if (auto* o = t.get(); o && o->activeSelf() != playing) o->setActive(playing);
}

BR_COMPONENT(HideWhilePaused) {
    c.field("targets", &HideWhilePaused::targets);
}
