#pragma once
// The UI pause menu: a pause button group shown during play and a resume panel shown while
// paused. Its buttons, and those of the level-fail page, call OnButtonClick with their name.
// The back key toggles it; being called away (focus lost, page hidden) pauses a level in play.
#include <string>

#include "platform/core/Component.h"

class pausemenu : public br::Component {
public:
    br::Ref<br::GameObject> Pausemenu;         // the pause button group
    br::Ref<br::GameObject> ResumeMenuParent;  // the resume panel

    void start() override;
    void update() override;
    void OnButtonClick(std::string ButtonName);

private:
    void showPaused(bool paused);
    void pauseIfInterrupted();
};
