/*
 * Measures the controls that can be pressed at this moment and draws a banner when the screen is
 * upright and the smallest of them is under the touch minimum. Nothing is remembered between
 * calls, so the note disappears as soon as the screen is turned or larger controls take over.
 */
#include "controls/TurnPhoneNotice.h"

#include <algorithm>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Ui.h"
#include "platform/vehicle/VehiclePedal.h"

float TurnPhoneNotice::smallestPressablePoints() {
    br::Engine& e = br::engine();
    const float W = static_cast<float>(e.screenWidth()), H = static_cast<float>(e.screenHeight());
    // The maximum float doubles as the "nothing found" mark.
    float smallest = std::numeric_limits<float>::max();
    const auto consider = [&](const br::Rect& r) {
        // Off the screen (another page of a sliding panel) or not drawn: nothing to press.
        if (r.width < 0.5f || r.height < 0.5f || r.x >= W || r.y >= H || r.x + r.width <= 0 ||
            r.y + r.height <= 0)
            return;
        smallest = std::min(smallest, std::min(r.width, r.height));
    };
    // Only the topmost layer takes presses (a page's shade keeps the rest).
    const auto drawn = br::uiElementsInDrawOrder(e);
    // Finds the highest layer first, because the second pass can only skip lower elements once it
    // is known.
    int top = 0;
    for (const br::UIElement* el : drawn) top = std::max(top, el->drawLayer());
    for (const br::UIElement* el : drawn) {
        if (el->drawLayer() != top) continue;
        const auto* button = dynamic_cast<const br::UIButton*>(el);
        // A button that is not interactable is ignored, but an element with a pedal counts even if
        // it is no button.
        if ((button && button->interactable) || el->getComponent<br::VehiclePedal>())
            consider(el->screenRect());
    }
    // Pedals drawn as screen textures are measured separately, and only while no layer above 0 is
    // drawn.
    if (top == 0)
        for (const br::VehiclePedal* p : br::VehiclePedal::live())
            if (const auto* st = p->isActiveAndEnabled() ? p->getComponent<br::ScreenTexture>() : nullptr)
                consider(st->screenRect());
    // Pixels become points here; the "nothing found" mark is returned undivided so that it stays
    // large.
    return smallest == std::numeric_limits<float>::max() ? smallest : smallest / e.pixelsPerPoint();
}

bool TurnPhoneNotice::needed() {
    const br::Engine& e = br::engine();
    // The orientation test comes first, so a wide screen skips the walk over the elements.
    return e.screenHeight() > e.screenWidth() && smallestPressablePoints() < br::kMinTouchPoints;
}

void TurnPhoneNotice::onGUI(br::Gui& gui) {
    if (!needed()) return;
    const float W = static_cast<float>(gui.screenWidth()), H = static_cast<float>(gui.screenHeight());
    // Sized by the screen's width, which is what is short here, and readable at a glance.
    const float pt = br::engine().pixelsPerPoint();
    // At one pixel per point, a width of 400 gives a band of 64, while 300 would give 48 and is
    // raised to 56.
    const float band = std::max(W * 0.16f, 56.0f * pt);
    br::GuiStyle style;
    style.fontSize = static_cast<int>(std::max(W * 0.065f, 20.0f * pt));
    style.background = {0.122f, 0.165f, 0.227f, 0.9f};
    style.textColor = {0.949f, 0.702f, 0.239f, 1.0f};
    gui.label({0.0f, H * 0.38f - band * 0.5f, W, band}, kText, style);
}

BR_COMPONENT(TurnPhoneNotice) {}
