/*
 * Sizes the picture from the screen once, in start(), so a later change of screen size is not
 * followed.
 */
#include "state/setLoading.h"

#include "platform/Engine.h"

void setLoading::start() {
    if (auto* t = Load.use("setLoading.Load")) {
        t->pixelInset = {0, 0, static_cast<float>(br::engine().screenWidth()),
                         static_cast<float>(br::engine().screenHeight())};
    }
}

BR_COMPONENT(setLoading) {
    c.field("Load", &setLoading::Load);
}
