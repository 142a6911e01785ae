#pragma once
// The sound switch: a button that turns all sound on or off and remembers the choice in the
// progress store ("Sound": "On" or "Off"). It decides from the stored key, not from the current
// volume, so a pause that muted the game does not confuse it.
#include "platform/core/Component.h"
#include "platform/render/Render.h"

namespace br {
class UIButton;
}

class SoundOnOffCanvas : public br::Component {
public:
    br::Ref<br::UIButton> Soundon;
    br::TextureHandle onTexture, OffTexture;

    void awake() override;
    void Musicon();
    void FirstTimeSoundOn();
    void CheckSound();
    void SwitchSound();

private:
    void showPicture(const br::TextureHandle& t);
};
