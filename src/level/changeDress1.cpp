/*
 * At start, passes the object and its four materials to the shared dress picker and keeps the
 * number that comes back.
 */
#include "level/changeDress1.h"

#include "level/DressPicker.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

void changeDress1::start() {
    chosen = dresspicker::pickAndApply(gameObject(), {&newMater1, &newMater2, &newMater3, &newMater4});
}

BR_COMPONENT(changeDress1) {
    c.field("newMater1", &changeDress1::newMater1)
        .field("newMater2", &changeDress1::newMater2)
        .field("newMater3", &changeDress1::newMater3)
        .field("newMater4", &changeDress1::newMater4);
}
