/*
 * Draws a number from 1 to 7, both ends included, at start and only stores it. The seven materials
 * are registered by name, but the draw does not touch the renderer.
 */
#include "level/changeDressFemale.h"

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

void changeDressFemale::start() {
    drawn = br::engine().random().rangeInclusive(1, 7);
}

BR_COMPONENT(changeDressFemale) {
    c.field("newMater1", &changeDressFemale::newMater1)
        .field("newMater2", &changeDressFemale::newMater2)
        .field("newMater3", &changeDressFemale::newMater3)
        .field("newMater4", &changeDressFemale::newMater4)
        .field("newMater5", &changeDressFemale::newMater5)
        .field("newMater6", &changeDressFemale::newMater6)
        .field("newMater7", &changeDressFemale::newMater7);
}
