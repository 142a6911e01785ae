#include "screens/BusSelectionInfo.h"

#include <array>

#include "platform/Engine.h"
#include "screens/MenuGUI_FT.h"

const char* BusSelectionInfo::busName(int bus) {
    static constexpr std::array<const char*, 5> kNames = {"CITY HOPPER", "RED RUNNER", "BLUE LINER",
                                                          "GREEN MILE", "GRAND COACH"};
    return bus >= 1 && bus <= 5 ? kNames[bus - 1] : "";
}

void BusSelectionInfo::update() {
    if (auto* screen = br::engine().findComponent<MenuGUI_FT>())
        if (auto* t = caption.get()) t->text = busName(screen->TruckCount);
    const bool free = MenuGUI_FT::freeModeActivated;
    if (auto* m = careerMark.get(); m && m->activeSelf() == free) m->setActive(!free);
    if (auto* m = freeMark.get(); m && m->activeSelf() != free) m->setActive(free);
}

BR_COMPONENT(BusSelectionInfo) {
    c.field("caption", &BusSelectionInfo::caption)
        .field("careerMark", &BusSelectionInfo::careerMark)
        .field("freeMark", &BusSelectionInfo::freeMark);
}
