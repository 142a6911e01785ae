/*
 * Runs the shared layout pass over its three lists whenever its screen watch reports a change,
 * which the first call does.
 */
#include "controls/GUIFixer.h"

#include "controls/GuiTextureSizing.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

void GUIFixer::GuiTextureSizer(br::ScreenTexture& texture) const {
    guisizing::sizeToScreen(texture);
}

void GUIFixer::start() {
    // This uses up the watch's first report, so later updates stay idle until the screen changes.
    update();
}

void GUIFixer::update() {
    if (!screen_.changed()) return;
    guisizing::layoutPass(MyGUITextures, Texts, FullScreenTex, br::engine().screenWidth(),
                          br::engine().screenHeight());
}

BR_COMPONENT(GUIFixer) {
    c.field("MyGUITextures", &GUIFixer::MyGUITextures)
        .field("Texts", &GUIFixer::Texts)
        .field("FullScreenTex", &GUIFixer::FullScreenTex);
}
