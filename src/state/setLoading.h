#pragma once
// The loading picture: laid over the whole screen at its own shape, again whenever the screen
// turns or changes size.
#include "controls/GuiTextureSizing.h"
#include "platform/core/Component.h"
#include "platform/ui/Ui.h"

class setLoading : public br::Component {
public:
    br::Ref<br::ScreenTexture> Load;
    void start() override;
    void update() override;

private:
    guisizing::ScreenWatch screen_;
};
