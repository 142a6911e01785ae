#pragma once
// A trailing camera that follows a target from behind and above, with damped heading and height.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class SmooothCamera : public br::Component {
public:
    br::Ref<br::GameObject> target;  // unset: the object named "CamLookAt"
    float distance = 10.0f;          // m behind the target
    float height = 5.0f;             // m above the target
    float heightDamping = 2.0f;      // per second
    float rotationDamping = 3.0f;    // per second

    void lateUpdate() override;
};
