#pragma once
// The help page: the level waits frozen behind it, without driving controls, until its button
// resumes play and shows them.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <vector>

class helpnew : public br::Component {
public:
    ~helpnew() override;
    br::Ref<br::GameObject> Help;
    void Helpbtn();
    void awake() override;
    // A help page of the level is on screen now.
    static bool pageShown();
    // The shown help page's button, as if pressed; false when no page is shown.
    static bool closeShownPage();

private:
    static helpnew* shown();
    // Every help component that has been in a live scene: the page is asked for every frame, and a
    // walk over the scene for so few components costs more than the rest of the frame's scripts.
    static std::vector<helpnew*>& all();
};
