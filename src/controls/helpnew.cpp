#include "controls/helpnew.h"

#include <algorithm>

#include "controls/ControlsActivate.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

void helpnew::Helpbtn() {
    br::engine().setTimeScale(1.0f);
    if (br::GameObject* page = Help.get()) page->setActive(false);
    ControlsActivate::setPanelActive(true);
}

std::vector<helpnew*>& helpnew::all() {
    static std::vector<helpnew*> list;
    return list;
}

// Found by the scene walk only once awake: active in a live scene.
void helpnew::awake() {
    all().push_back(this);
}

helpnew::~helpnew() {
    std::erase(all(), this);
}

helpnew* helpnew::shown() {
    // Only the level being played is active, so only its own help page can be found here. One
    // shown page is the answer; should there be more, the first in scene order is.
    helpnew* found = nullptr;
    int count = 0;
    for (helpnew* h : all()) {
        if (h->isDestroyed() || !h->gameObject().activeInHierarchy()) continue;
        if (br::GameObject* page = h->Help.get(); page && page->activeInHierarchy()) {
            found = h;
            ++count;
        }
    }
    if (count <= 1) return found;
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
