#include "controls/GUIFixerNew.h"

#include "controls/GuiTextureSizing.h"
#include "platform/Engine.h"
#include "platform/Registry.h"

void GUIFixerNew::GuiTextureSizer(br::ScreenTexture& texture) const {
    guisizing::sizeToScreen(texture, br::engine().screenWidth(), br::engine().screenHeight());
}

void GUIFixerNew::start() {
    GUIObjs.clear();
    if (br::GameObject* root = GUIObj.get()) {
        std::vector<br::ScreenTexture*> found;
        root->getComponentsInChildren<br::ScreenTexture>(found);
        for (auto* t : found) GUIObjs.emplace_back(t);
    }
    invoke("GUIFixing", 0.0);
}

void GUIFixerNew::GUIFixing() {
    const int W = br::engine().screenWidth();
    const int H = br::engine().screenHeight();
    for (auto& t : GUIObjs)
        if (auto* tex = t.get()) GuiTextureSizer(*tex);
    for (auto& t : MyGUITextures)
        if (auto* tex = t.get()) GuiTextureSizer(*tex);
    for (auto& t : Texts)
        if (auto* text = t.get()) text->fontSize = guisizing::fontSizeFor(W);
    for (auto& t : FullScreenTex)
        if (auto* tex = t.get()) guisizing::stretchToScreen(*tex, W, H);
}

BR_COMPONENT(GUIFixerNew) {
    c.field("MyGUITextures", &GUIFixerNew::MyGUITextures)
        .field("Texts", &GUIFixerNew::Texts)
        .field("FullScreenTex", &GUIFixerNew::FullScreenTex)
        .field("GUIObj", &GUIFixerNew::GUIObj)
        .op("GUIFixing", &GUIFixerNew::GUIFixing);
}
