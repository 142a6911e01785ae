#include "screens/LevelPageDots.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "screens/LevelPanel.h"

void LevelPageDots::update() {
    br::GameObject* panel = br::engine().find("Levels");
    if (!panel) return;
    const float x = panel->transform().localPosition().x;
    size_t nearest = 0;
    for (size_t i = 1; i < levelpanel::kPageX.size(); ++i)
        if (std::abs(x - levelpanel::kPageX[i]) < std::abs(x - levelpanel::kPageX[nearest])) nearest = i;
    for (size_t i = 0; i < dots.size(); ++i)
        if (auto* d = dots[i].get()) d->color = i == nearest ? lit : dim;
}

BR_COMPONENT(LevelPageDots) {
    c.field("dots", &LevelPageDots::dots).field("lit", &LevelPageDots::lit).field("dim", &LevelPageDots::dim);
}
