/*
 * Switches between a menu's pages by object name.
 */
#include "screens/MenuPages.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

void MenuPages::Show(std::string pageName) {
    bool found = false;
    for (auto& p : pages)
        if (auto* o = p.get()) found = found || o->name == pageName;
    // Checked before any page is touched, so an unknown name leaves the current page showing.
    if (!found) {
        br::log("MenuPages: no page named \"" + pageName + "\"");
        return;
    }
    for (auto& p : pages)
        if (auto* o = p.get()) o->setActive(o->name == pageName);
}

BR_COMPONENT(MenuPages) {
    c.field("pages", &MenuPages::pages).op("Show", &MenuPages::Show);
}
