#include "controls/helpnew.h"

#include "controls/ControlsActivate.h"
#include "platform/Engine.h"
#include "platform/Registry.h"

void helpnew::Helpbtn() {
    br::engine().setTimeScale(1.0f);
    if (br::GameObject* page = Help.get()) page->setActive(false);
    ControlsActivate::setPanelActive(true);
}

helpnew* helpnew::shown() {
    // Only the level being played is active, so only its own help page can be found here.
    for (helpnew* h : br::engine().findAllComponents<helpnew>())
        if (br::GameObject* page = h->Help.get(); page && page->activeInHierarchy()) return h;
    return nullptr;
}

bool helpnew::pageShown() {
    return br::Engine::current() && shown();
}

bool helpnew::closeShownPage() {
    helpnew* h = br::Engine::current() ? shown() : nullptr;
    if (h) h->Helpbtn();
    return h != nullptr;
}

BR_COMPONENT(helpnew) {
    c.field("Help", &helpnew::Help).op("Helpbtn", &helpnew::Helpbtn);
}
