#pragma once
// The loading picture: stretched over the whole screen on its first frame.
#include "platform/Component.h"
#include "platform/Ui.h"

class setLoading : public br::Component {
public:
    br::Ref<br::ScreenTexture> Load;
    void start() override;
};
