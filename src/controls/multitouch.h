#pragma once
// The pedal screen textures: accelerator, brake and reverse, hit-tested against every touch.
#include "platform/core/Component.h"
#include "platform/render/Render.h"
#include "platform/ui/Ui.h"

class multitouch : public br::Component {
public:
    // Pedal state of the current frame.
    static inline bool accelG = false;
    static inline bool deAccelG = false;
    static inline bool Is_Reverse = false;
    // While false the accelerator also asks for reverse.
    static inline bool goForward = true;

    br::Ref<br::ScreenTexture> GDrivee;
    br::Ref<br::ScreenTexture> Gbrake;    // a picture only: touching it does nothing
    br::Ref<br::ScreenTexture> GReverse;  // touching it brakes
    br::TextureHandle AccelUp, AccelDown;
    br::TextureHandle BreakUp, BreakDown;
    br::TextureHandle ReverseUp, ReverseDown;

    static constexpr int GUIPageWidth = static_cast<int>(br::kPageWidth);
    static constexpr int GUIPageHeight = static_cast<int>(br::kPageHeight);

    void start() override;
    void update() override;
    void GuiTextureSizer(br::ScreenTexture& texture) const;

private:
    void layOut();
    // The bus's back key has turned from braking to reversing.
    static bool keyReversing();
};
