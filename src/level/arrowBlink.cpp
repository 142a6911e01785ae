#include "level/arrowBlink.h"

#include <cstdio>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

void arrowBlink::showPicture(const char* textureName) {
    // A name that loads nothing leaves the material without a picture.
    if (auto* renderer = gameObject().getComponent<br::MeshRenderer>())
        renderer->material.mainTexture = br::engine().resources().texture(textureName);
}

void arrowBlink::start() {
    // A blink time of 0 or less (or not a number) would flip the picture every frame: the arrow
    // keeps its scene picture instead.
    if (!(blinkTime > 0.0f)) {
        char value[32];
        std::snprintf(value, sizeof value, "%g", static_cast<double>(blinkTime));
        br::log("arrowBlink on " + gameObject().name + ": blinkTime " + value +
                " is not a positive number of seconds; the arrow does not blink");
        return;
    }
    invoke("blinkMe", blinkTime);
}

void arrowBlink::blinkMe() {
    showPicture("WhiteArrow");
    invoke("blinkMe1", blinkTime);
}

void arrowBlink::blinkMe1() {
    showPicture("RedArrow");
    invoke("blinkMe", blinkTime);
}

BR_COMPONENT(arrowBlink) {
    c.field("blinkTime", &arrowBlink::blinkTime)
        .op("blinkMe", &arrowBlink::blinkMe)
        .op("blinkMe1", &arrowBlink::blinkMe1);
}
