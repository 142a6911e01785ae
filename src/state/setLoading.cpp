/*
 * Lays the picture over the screen, with start calling update for the first fit and later calls
 * acting only on a screen change.
 */
#include "state/setLoading.h"

#include "platform/core/Engine.h"

void setLoading::start() {
    if (Load.use("setLoading.Load")) update();
}

void setLoading::update() {
    br::ScreenTexture* t = Load.get();
    if (t && screen_.changed())
        guisizing::coverScreen(*t, br::engine().screenWidth(), br::engine().screenHeight());
}

BR_COMPONENT(setLoading) {
    c.field("Load", &setLoading::Load);
}
