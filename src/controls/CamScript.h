#pragma once
// A camera switch button that cycles a camera rig through four fixed poses, easing into each.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Ui.h"

class CamScript : public br::Component {
public:
    br::Ref<br::ScreenTexture> Btn_Cam;
    br::Ref<br::GameObject> Target;
    br::Ref<br::GameObject> CamAtPos1, CamAtPos2, CamAtPos3, CamAtPos4;
    int CamCount = 1;

    void start() override { CamCount = 1; }
    void update() override;
    void CamMove() {}
};
