#include "controls/helpnew.h"

#include "controls/ControlsActivate.h"
#include "platform/Engine.h"
#include "platform/Registry.h"

void helpnew::Helpbtn() {
    br::engine().setTimeScale(1.0f);
    if (br::GameObject* page = Help.get()) page->setActive(false);
    ControlsActivate::setPanelActive(true);
}

BR_COMPONENT(helpnew) { c.field("Help", &helpnew::Help).op("Helpbtn", &helpnew::Helpbtn); }
