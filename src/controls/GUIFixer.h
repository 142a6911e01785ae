#pragma once
// Fits the listed screen textures and texts to the real screen on the scene's first frame, and again
// whenever the screen turns or changes size.
#include <vector>

#include "controls/GuiTextureSizing.h"
#include "platform/core/Component.h"
#include "platform/ui/Ui.h"

class GUIFixer : public br::Component {
public:
    std::vector<br::Ref<br::ScreenTexture>> MyGUITextures;
    std::vector<br::Ref<br::UIText>> Texts;
    std::vector<br::Ref<br::ScreenTexture>> FullScreenTex;

    static constexpr int GUIPageWidth = static_cast<int>(br::kPageWidth);
    static constexpr int GUIPageHeight = static_cast<int>(br::kPageHeight);

    void start() override;
    void update() override;
    void GuiTextureSizer(br::ScreenTexture& texture) const;

private:
    guisizing::ScreenWatch screen_;
};
