/*
 * Keeps the bus selection screen's caption, figures and mode marks in step with the menu's state.
 * Each update reads the selected bus from MenuGUI_FT and calls showFigures only when it differs
 * from shownFigures_, so the prefab is not read again every time.
 */
#include "screens/BusSelectionInfo.h"

#include <array>

#include "platform/core/Engine.h"
#include "screens/BusFigures.h"
#include "screens/MenuGUI_FT.h"
#include "state/Catalog.h"

const char* BusSelectionInfo::busName(int bus) {
    const catalog::Bus* b = catalog::bus(bus);
    return b ? b->caption.c_str() : "";
}

void BusSelectionInfo::showFigures(int bus) {
    // Set before the lookup, so a bus without a usable prefab is not tried again on each update.
    shownFigures_ = bus;
    std::optional<BusFigures> f;
    const catalog::Bus* b = catalog::bus(bus);
    const std::string prefab = b ? b->prefab : "";
    if (br::engine().resources().prefabExists(prefab))
        f = BusFigures::fromPrefab(br::engine().resources().prefabJson(prefab));
    const auto put = [&](br::Ref<br::UIText>& r, std::string (BusFigures::*text)() const) {
        // Without figures the text is emptied, so the previous bus's numbers don't linger.
        if (auto* t = r.get()) t->text = f ? ((*f).*text)() : std::string();
    };
    put(topSpeed, &BusFigures::topSpeedText);
    put(acceleration, &BusFigures::accelerationText);
    put(length, &BusFigures::lengthText);
    put(seats, &BusFigures::seatsText);
}

void BusSelectionInfo::update() {
    if (auto* screen = br::engine().findComponent<MenuGUI_FT>()) {
        if (auto* t = caption.get()) t->text = busName(screen->TruckCount);
        if (screen->TruckCount != shownFigures_) showFigures(screen->TruckCount);
        // Equal states mean the panel is wrong: it must be hidden while a dialog is open and shown
        // otherwise.
        if (auto* f = figures.get(); f && f->activeSelf() == screen->dialogOpen())
            f->setActive(!screen->dialogOpen());
    }
    const bool free = MenuGUI_FT::freeModeActivated;
    // Exactly one mark should be active; setActive is called only on a change.
    if (auto* m = careerMark.get(); m && m->activeSelf() == free) m->setActive(!free);
    if (auto* m = freeMark.get(); m && m->activeSelf() != free) m->setActive(free);
}

BR_COMPONENT(BusSelectionInfo) {
    c.field("caption", &BusSelectionInfo::caption)
        .field("careerMark", &BusSelectionInfo::careerMark)
        .field("freeMark", &BusSelectionInfo::freeMark)
        .field("topSpeed", &BusSelectionInfo::topSpeed)
        .field("acceleration", &BusSelectionInfo::acceleration)
        .field("length", &BusSelectionInfo::length)
        .field("seats", &BusSelectionInfo::seats)
        .field("figures", &BusSelectionInfo::figures);
}
