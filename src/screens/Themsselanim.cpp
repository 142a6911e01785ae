/*
 * Starts the page's five intro tweens from start(), with start values rising from 0.05 to 0.65 in
 * steps of 0.15; home comes third, ahead of freemode, unlike in the field registration.
 */
#include "screens/Themsselanim.h"

#include "platform/core/Registry.h"
#include "screens/IntroTween.h"

void Themsselanim::start() {
    growIn(tittle, 0.05, "Themsselanim.tittle");
    growIn(carrermode, 0.2, "Themsselanim.carrermode");
    growIn(home, 0.35, "Themsselanim.home");
    growIn(freemode, 0.5, "Themsselanim.freemode");
    growIn(more, 0.65, "Themsselanim.more");
}

BR_COMPONENT(Themsselanim) {
    c.field("tittle", &Themsselanim::tittle)
        .field("carrermode", &Themsselanim::carrermode)
        .field("freemode", &Themsselanim::freemode)
        .field("home", &Themsselanim::home)
        .field("more", &Themsselanim::more);
}
