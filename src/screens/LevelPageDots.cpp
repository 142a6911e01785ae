/*
 * Compares the panel's local x with each page's rest position every frame, lights the dot of the
 * nearest page and dims the others.
 */
#include "screens/LevelPageDots.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "screens/LevelPanel.h"
#include "state/Catalog.h"

void LevelPageDots::update() {
    br::GameObject* panel = br::engine().find("Levels");
    if (!panel) return;
    const float x = panel->transform().localPosition().x;
    size_t nearest = 0;  // page nearest + 1
    // Pages count from 1 and dots from 0, hence the shifts by one. At equal distances the lower
    // page stays lit.
    for (int p = 2; p <= catalog::pages(); ++p)
        if (std::abs(x - catalog::pageX(p)) < std::abs(x - catalog::pageX(static_cast<int>(nearest) + 1)))
            nearest = static_cast<size_t>(p - 1);
    for (size_t i = 0; i < dots.size(); ++i)
        if (auto* d = dots[i].get()) d->color = i == nearest ? lit : dim;
}

BR_COMPONENT(LevelPageDots) {
    c.field("dots", &LevelPageDots::dots).field("lit", &LevelPageDots::lit).field("dim", &LevelPageDots::dim);
}
