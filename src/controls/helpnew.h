#pragma once
// The help page: the level waits frozen behind it, without driving controls, until its button
// resumes play and shows them.
#include "platform/Component.h"
#include "platform/GameObject.h"

class helpnew : public br::Component {
public:
    br::Ref<br::GameObject> Help;
    void Helpbtn();
    // A help page of the level is on screen now.
    static bool pageShown();
    // The shown help page's button, as if pressed; false when no page is shown.
    static bool closeShownPage();

private:
    static helpnew* shown();
};
