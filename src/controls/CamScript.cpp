#include "controls/CamScript.h"

#include <algorithm>

#include "controls/CameraClearance.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

void CamScript::update() {
    const br::Input& in = br::engine().input();
    if (in.pointerDown(0))
        if (br::ScreenTexture* button = Btn_Cam.get(); button && button->hitTest(in.mousePosition))
            CamCount = CamCount > 3 ? 1 : CamCount + 1;

    br::GameObject* rig = Target.get();
    br::GameObject* poses[] = {CamAtPos1.get(), CamAtPos2.get(), CamAtPos3.get(), CamAtPos4.get()};
    br::GameObject* pose = CamCount >= 1 && CamCount <= 4 ? poses[CamCount - 1] : nullptr;
    if (!rig || !pose) return;
    const float t = std::min(2.0f * br::engine().deltaTime(), 1.0f);
    br::Transform& r = rig->transform();
    r.setLocalPosition(r.localPosition() + t * (pose->transform().localPosition() - r.localPosition()));
    // Angles blend as plain numbers in [0, 360): a turn across 0/360 takes the long way round.
    const glm::vec3 e = r.localEulerAngles();
    r.setLocalEulerAngles(e + t * (pose->transform().localEulerAngles() - e));
    // The rig orbits what it is mounted on: keep it on the near side of scenery in between.
    if (const br::Transform* mount = r.parent())
        r.setPosition(camclear::clearPosition(mount->position(), r.position()));
}

BR_COMPONENT(CamScript) {
    c.field("Btn_Cam", &CamScript::Btn_Cam)
        .field("Target", &CamScript::Target)
        .field("CamAtPos1", &CamScript::CamAtPos1)
        .field("CamAtPos2", &CamScript::CamAtPos2)
        .field("CamAtPos3", &CamScript::CamAtPos3)
        .field("CamAtPos4", &CamScript::CamAtPos4)
        .field("CamCount", &CamScript::CamCount)
        .op("CamMove", &CamScript::CamMove);
}
