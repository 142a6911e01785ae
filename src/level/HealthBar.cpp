/*
 * Turns on one of three crash pictures each frame from the bus's shared crash count, so nothing
 * has to notify it; only the no-crash picture also waits for Is_PlayGUI.
 */
#include "level/HealthBar.h"

#include "level/JControlledCar.h"
#include "platform/core/Registry.h"

namespace {
void setBar(const std::vector<br::Ref<br::GameObject>>& bars, size_t i, bool shown) {
    // A short list or an empty reference is skipped.
    if (i < bars.size())
        if (br::GameObject* bar = bars[i].get()) bar->setActive(shown);
}
}  // namespace

void HealthBar::update() {
    const int c = JControlledCar::crashPointsNum;
    if (c < 0 || c > 2) return;  // the third crash hides the whole display elsewhere
    setBar(Bars, 1, c == 1);
    setBar(Bars, 2, c == 2);
    setBar(Bars, 0, c == 0 && JControlledCar::Is_PlayGUI);
}

BR_COMPONENT(HealthBar) {
    c.field("Bars", &HealthBar::Bars);
}
