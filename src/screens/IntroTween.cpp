/*
 * Starts a spring tween that grows an object from zero scale, or nothing when the reference is
 * empty.
 */
#include "screens/IntroTween.h"

#include "platform/core/Engine.h"

void growIn(const br::Ref<br::GameObject>& object, double delay, const char* what) {
    if (auto* o = object.use(what)) {
        br::TweenArgs args;
        args.delay = delay;
        args.ease = br::Ease::Spring;
        br::engine().tweens().scaleFrom(*o, 0.0f, args);
    }
}
