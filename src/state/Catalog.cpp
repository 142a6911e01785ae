#include "state/Catalog.h"

namespace catalog {

int stops(int level) {
    return level >= 1 && level <= kLevels ? kStops[level - 1] : 0;
}

const Bus* bus(int k) {
    return k >= 1 && k <= kBusCount ? &kBuses[k - 1] : nullptr;
}

int busNumber(std::string_view prefab) {
    for (int k = 1; k <= kBusCount; ++k)
        if (prefab == kBuses[k - 1].prefab) return k;
    return 0;
}

const Bus* bus(std::string_view prefab) {
    return bus(busNumber(prefab));
}

int themeOf(int level) {
    return level >= 1 && level <= kLevels ? (level - 1) / kLevelsPerTheme + 1 : 0;
}

int placeInTheme(int level) {
    return level >= 1 && level <= kLevels ? (level - 1) % kLevelsPerTheme + 1 : 0;
}

nlohmann::json describe() {
    nlohmann::json buses = nlohmann::json::array();
    for (const Bus& b : kBuses) {
        nlohmann::json doors = nlohmann::json::array();
        for (int i = 0; i < b.doorCount; ++i)
            doors.push_back(
                {{"leaf", b.doors[i].leaf}, {"shut", b.doors[i].shut}, {"open", b.doors[i].open}});
        buses.push_back({{"prefab", b.prefab},
                         {"price", b.price},
                         {"caption", b.caption},
                         {"seats", b.seats},
                         {"doors", doors}});
    }
    return {{"levels", kLevels},
            {"themes", kThemes},
            {"levelsPerTheme", kLevelsPerTheme},
            {"levelsPerPage", kLevelsPerPage},
            {"pageX", kPageX},
            {"maxStops", kMaxStops},
            {"stops", kStops},
            {"buses", buses}};
}

}  // namespace catalog
