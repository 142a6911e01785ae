#pragma once
// The pause page drawn with screen textures: title, panel, a fact picture and five buttons
// (Close, Home, Sound, More games, Replay). It hit-tests clicks itself.
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/render/Render.h"

namespace br {
class ScreenTexture;
}

class GUI_Pause : public br::Component {
public:
    static inline br::Ref<GUI_Pause> myScript;

    br::Ref<br::ScreenTexture> Ttl_Pause, Panel_Pause, Btn_Close, Btn_Home, Btn_Sound, Btn_Mg, Btn_Reply,
        Fact;
    br::TextureHandle Sound_OnTex, Sound_OffTex;
    std::vector<br::TextureHandle> Facts;  // at least 15
    int FactCount = 0;

    void start() override;
    void update() override;

    // Opens the page over a paused game (the control that opens it in scenes without a bus).
    void openPage();
    void pauseAnimation();
    // The click dispatcher: `position` in screen pixels, origin bottom left.
    void MovementControl(glm::vec2 position);
    void Btn_CloseFun();
    void Btn_HomeFun();
    void Btn_SoundFun();
    void Btn_ReplyFun();

private:
    void showFact();
    void volumeFromPicture();
    bool soundPictureOff() const;
};
