/*
 * Collects the screen textures under one object, then sizes them together with the listed items in
 * a pass that start defers through a named call. After that pass has run once, update repeats it
 * on each screen change.
 */
#include "controls/GUIFixerNew.h"

#include "controls/GuiTextureSizing.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

void GUIFixerNew::GuiTextureSizer(br::ScreenTexture& texture) const {
    guisizing::sizeToScreen(texture);
}

void GUIFixerNew::start() {
    GUIObjs.clear();
    if (br::GameObject* root = GUIObj.get()) {
        std::vector<br::ScreenTexture*> found;
        root->getComponentsInChildren<br::ScreenTexture>(found);
        // Collected once per start; textures added under the object later are not picked up.
        for (auto* t : found) GUIObjs.emplace_back(t);
    }
    invoke("GUIFixing", 0.0);
}

void GUIFixerNew::update() {
    // laidOut_ is tested first so that the watch is not consulted, and no layout runs, before the
    // deferred pass.
    if (laidOut_ && screen_.changed()) GUIFixing();
}

void GUIFixerNew::GUIFixing() {
    laidOut_ = true;
    screen_.changed();  // this pass is for the screen as it is now
    // The textures collected under GUIObj first, then the lists.
    for (auto& t : GUIObjs)
        if (auto* tex = t.get()) GuiTextureSizer(*tex);
    guisizing::layoutPass(MyGUITextures, Texts, FullScreenTex, br::engine().screenWidth(),
                          br::engine().screenHeight());
}

BR_COMPONENT(GUIFixerNew) {
    c.field("MyGUITextures", &GUIFixerNew::MyGUITextures)
        .field("Texts", &GUIFixerNew::Texts)
        .field("FullScreenTex", &GUIFixerNew::FullScreenTex)
        .field("GUIObj", &GUIFixerNew::GUIObj)
        .op("GUIFixing", &GUIFixerNew::GUIFixing);
}
