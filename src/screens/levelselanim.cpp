/*
 * Starts the page's intro tweens from start(); next and prev share the value 0.2 and so move as a
 * pair, well ahead of home at 0.5.
 */
#include "screens/levelselanim.h"

#include "platform/core/Registry.h"
#include "screens/IntroTween.h"

void levelselanim::start() {
    growIn(tittle, 0.05, "levelselanim.tittle");
    growIn(next, 0.2, "levelselanim.next");
    growIn(prev, 0.2, "levelselanim.prev");
    growIn(home, 0.5, "levelselanim.home");
}

BR_COMPONENT(levelselanim) {
    c.field("tittle", &levelselanim::tittle)
        .field("next", &levelselanim::next)
        .field("prev", &levelselanim::prev)
        .field("home", &levelselanim::home);
}
