#pragma once
// As GUIFixer, plus every screen texture under one object, and run right after the scene's first
// frame (a delayed call of 0 s) rather than inside it; laid out again whenever the screen turns or
// changes size.
#include <vector>

#include "controls/GuiTextureSizing.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Ui.h"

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
    void update() override;
    void GUIFixing();
    void GuiTextureSizer(br::ScreenTexture& texture) const;

private:
    guisizing::ScreenWatch screen_;
    bool laidOut_ = false;
};
