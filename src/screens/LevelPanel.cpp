/*
 * Looks up the panel, tells its page from its local x and slides it sideways with a linear tween.
 */
#include "screens/LevelPanel.h"

#include "platform/core/Engine.h"

namespace levelpanel {

br::GameObject* find() {
    br::GameObject* panel = br::engine().find("Levels");
    if (!panel) br::log("level grid: no object named \"Levels\"");
    return panel;
}

// The comparison is exact, so a slide has to end on the very value that catalog::pageX gives for
// its page.
std::optional<int> pageAt(float localX) {
    for (int p = 1; p <= catalog::pages(); ++p)
        if (localX == catalog::pageX(p)) return p;
    return std::nullopt;
}

void slideTo(br::GameObject& panel, float targetX) {
    br::TweenArgs args;
    args.time = kSlideSeconds;
    args.ease = br::Ease::Linear;
    args.local = true;
    br::engine().tweens().to(panel, br::TweenKind::LocalPosition, {targetX, std::nullopt, std::nullopt},
                             args);
}

}  // namespace levelpanel
