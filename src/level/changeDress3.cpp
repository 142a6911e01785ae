/*
 * Draws a number from 1 to 7, both ends included, when the component starts and keeps it in drawn.
 * No material is put on here; the material fields are only registered under their names.
 */
#include "level/changeDress3.h"

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

void changeDress3::start() {
    drawn = br::engine().random().rangeInclusive(1, 7);
}

BR_COMPONENT(changeDress3) {
    c.field("newMater1", &changeDress3::newMater1)
        .field("newMater2", &changeDress3::newMater2)
        .field("newMater3", &changeDress3::newMater3)
        .field("newMater4", &changeDress3::newMater4)
        .field("newMater5", &changeDress3::newMater5)
        .field("newMater6", &changeDress3::newMater6)
        .field("newMater7", &changeDress3::newMater7)
        .field("newMater8", &changeDress3::newMater8)
        .field("newMater9", &changeDress3::newMater9);
}
