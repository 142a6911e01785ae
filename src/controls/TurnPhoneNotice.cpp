#include "controls/TurnPhoneNotice.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Registry.h"
#include "platform/Ui.h"

bool TurnPhoneNotice::needed() const {
    const br::Engine& e = br::engine();
    return e.screenHeight() > e.screenWidth() && br::pointsOnScreen(smallestTarget) < br::kMinTouchPoints;
}

void TurnPhoneNotice::onGUI(br::Gui& gui) {
    if (!needed()) return;
    const float W = static_cast<float>(gui.screenWidth()), H = static_cast<float>(gui.screenHeight());
    // Sized by the screen's width, which is what is short here, and readable at a glance.
    const float pt = br::engine().pixelsPerPoint();
    const float band = std::max(W * 0.16f, 56.0f * pt);
    br::GuiStyle style;
    style.fontSize = static_cast<int>(std::max(W * 0.065f, 20.0f * pt));
    style.background = {0.122f, 0.165f, 0.227f, 0.9f};
    style.textColor = {0.949f, 0.702f, 0.239f, 1.0f};
    gui.label({0.0f, H * 0.38f - band * 0.5f, W, band}, kText, style);
}

BR_COMPONENT(TurnPhoneNotice) {
    c.field("smallestTarget", &TurnPhoneNotice::smallestTarget);
}
