#include "controls/GUIFixer.h"

#include "controls/GuiTextureSizing.h"
#include "platform/Engine.h"
#include "platform/Registry.h"

void GUIFixer::GuiTextureSizer(br::ScreenTexture& texture) const {
    guisizing::sizeToScreen(texture, br::engine().screenWidth(), br::engine().screenHeight());
}

void GUIFixer::start() {
    const int W = br::engine().screenWidth();
    const int H = br::engine().screenHeight();
    for (auto& t : MyGUITextures)
        if (auto* tex = t.get()) GuiTextureSizer(*tex);
    for (auto& t : Texts)
        if (auto* text = t.get()) text->fontSize = guisizing::fontSizeFor(W);
    for (auto& t : FullScreenTex)
        if (auto* tex = t.get()) guisizing::stretchToScreen(*tex, W, H);
}

BR_COMPONENT(GUIFixer) {
    c.field("MyGUITextures", &GUIFixer::MyGUITextures)
        .field("Texts", &GUIFixer::Texts)
        .field("FullScreenTex", &GUIFixer::FullScreenTex);
}
