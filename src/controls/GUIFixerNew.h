#pragma once
// As GUIFixer, plus every screen texture under one object, and run right after the scene's first
// frame (a delayed call of 0 s) rather than inside it.
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

class GUIFixerNew : public br::Component {
public:
    std::vector<br::Ref<br::ScreenTexture>> MyGUITextures;
    std::vector<br::Ref<br::UIText>> Texts;
    std::vector<br::Ref<br::ScreenTexture>> FullScreenTex;
    br::Ref<br::GameObject> GUIObj;
    std::vector<br::Ref<br::ScreenTexture>> GUIObjs;  // collected on the first frame

    static constexpr int GUIPageWidth = static_cast<int>(br::kPageWidth);
    static constexpr int GUIPageHeight = static_cast<int>(br::kPageHeight);

    void start() override;
    void GUIFixing();
    void GuiTextureSizer(br::ScreenTexture& texture) const;
};
