#include "level/arrowBlink.h"

#include "platform/Engine.h"
#include "platform/Registry.h"

void arrowBlink::showPicture(const char* textureName) {
    // A name that loads nothing leaves the material without a picture.
    if (auto* renderer = gameObject().getComponent<br::MeshRenderer>())
        renderer->material.mainTexture = br::engine().resources().texture(textureName);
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
    c.field("blinkTime", &arrowBlink::blinkTime).op("blinkMe", &arrowBlink::blinkMe).op("blinkMe1", &arrowBlink::blinkMe1);
}
