#pragma once
// What the game offers, in one place: how many levels there are and how they fall into themes and
// level-grid pages, how many stops each level has, and one row per bus (prefab, price, caption,
// seats, doors). The screens, the level layout, the stop sequence and the level builder (through
// `busride --registry`) all read these rows, so a bus or a level is added here first.
#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

namespace catalog {

// Stops served in each level, level 1 first: one entry per level, so a level is added here.
inline constexpr auto kStops = std::to_array({2, 3, 4, 4, 4, 2, 3, 4, 4, 4, 3, 3, 3, 2, 4, 3, 3, 4, 3, 4});
inline constexpr int kLevels = static_cast<int>(kStops.size());
// The theme screen shows the first kThemes x kLevelsPerTheme levels, theme by theme.
inline constexpr int kThemes = 4;
inline constexpr int kLevelsPerTheme = 5;
static_assert(kThemes * kLevelsPerTheme <= kLevels);
inline constexpr int kLevelsPerPage = 4;  // the level grid shows four levels a page
inline constexpr int kPages = (kLevels + kLevelsPerPage - 1) / kLevelsPerPage;
// Local x of the level grid's sliding panel at each page: the first steps are uneven (the second
// is 2750), pages beyond the fifth follow 2500 apart. The builder places the tiles by these.
inline constexpr std::array<float, kPages> kPageX = [] {
    constexpr std::array<float, 5> first = {0.0f, -2250.0f, -5000.0f, -7500.0f, -10000.0f};
    std::array<float, kPages> x{};
    for (int p = 0; p < kPages; ++p)
        x[static_cast<size_t>(p)] =
            p < 5 ? first[static_cast<size_t>(p)] : first[4] - 2500.0f * static_cast<float>(p - 4);
    return x;
}();
inline constexpr int kMaxStops = 4;  // every level scene carries this many stop sets

// One door leaf of a bus model: its name in the prefab and its local y angle shut and open.
struct Door {
    const char* leaf = "";
    float shut = 0;
    float open = 90;
};

struct Bus {
    const char* prefab = "";   // the resource the level spawns, also the bus's name in the store
    int price = 0;             // dollars; the first bus is free and always owned
    const char* caption = "";  // the name the bus selection screen shows
    int seats = 0;
    // Leaves in the order the doors move; the model has no other leaves.
    std::array<Door, 4> doors{};
    int doorCount = 0;
};

// The buses in carousel order; the first is free and owned from the start.
inline constexpr auto kBuses = std::to_array<Bus>({
    {"truck1", 0, "CITY HOPPER", 28, {{{"frontDoor1"}, {"backDoor1"}, {"backDoor2"}}}, 3},
    // Its front door rests at 180 and swings the other way.
    {"truck2", 10000, "RED RUNNER", 34, {{{"frontDoor1", 180, -90}, {"backDoor1"}, {"backDoor2"}}}, 3},
    {"truck3", 15000, "BLUE LINER", 24, {{{"frontDoor1"}, {"backDoor1"}, {"backDoor2"}}}, 3},
    {"truck4", 20000, "GREEN MILE", 36, {{{"frontDoor1"}, {"frontDoor2"}, {"backDoor1"}, {"backDoor2"}}}, 4},
    {"truck5", 25000, "GRAND COACH", 45, {{{"frontDoor1"}, {"backDoor2"}, {"backDoor1"}}}, 3},
});
inline constexpr int kBusCount = static_cast<int>(kBuses.size());

// Stops of level n (1 to kLevels); 0 outside that range.
int stops(int level);
// Bus k (1 to kBusCount), or the bus of a prefab name; nullptr when there is none.
const Bus* bus(int k);
const Bus* bus(std::string_view prefab);
// The number (1 to kBusCount) of a prefab name; 0 when it is no bus.
int busNumber(std::string_view prefab);
// The theme and place in it (1 to kLevelsPerTheme) of level n, and back; a level past the
// themes has a theme number past kThemes. 0 outside the levels.
int themeOf(int level);
int placeInTheme(int level);
constexpr int levelOf(int theme, int place) {
    return kLevelsPerTheme * (theme - 1) + place;
}

// The whole catalogue as `busride --registry` prints it for the level builder.
nlohmann::json describe();

}  // namespace catalog
