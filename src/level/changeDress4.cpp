/*
 * At start, passes the object and its five materials to the shared dress picker and keeps the
 * returned number. The materials are listed in the order of their field numbers.
 */
#include "level/changeDress4.h"

#include "level/DressPicker.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

void changeDress4::start() {
    chosen =
        dresspicker::pickAndApply(gameObject(), {&newMater1, &newMater2, &newMater3, &newMater4, &newMater5});
}

BR_COMPONENT(changeDress4) {
    c.field("newMater1", &changeDress4::newMater1)
        .field("newMater2", &changeDress4::newMater2)
        .field("newMater3", &changeDress4::newMater3)
        .field("newMater4", &changeDress4::newMater4)
        .field("newMater5", &changeDress4::newMater5);
}
