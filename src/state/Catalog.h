#pragma once
// What the game offers, in one place: how many levels there are and how many stops each has, and
// one row per bus (prefab, price, caption, seats, doors). The rows are data, `catalog.json` in the
// game's assets folder, read once at start-up (`catalog::load`) before any scene; the screens, the
// level layout, the stop sequence and the level builder (through `busride --registry`) all read
// them from here, so a bus or a level is added in that file.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/FieldCodec.h"

namespace catalog {

// The shape of the screens that show the levels, kept by hand with them: the theme screen shows
// the first kThemes x kLevelsPerTheme levels theme by theme, the level grid four levels a page,
// and every level scene carries kMaxStops stop sets.
inline constexpr int kThemes = 4;
inline constexpr int kLevelsPerTheme = 5;
inline constexpr int kLevelsPerPage = 4;
inline constexpr int kMaxStops = 4;

// One door leaf of a bus model: its name in the prefab and its local y angle shut and open.
struct Door {
    std::string leaf;
    float shut = 0;
    float open = 90;
};

struct Bus {
    std::string prefab;   // the resource the level spawns, also the bus's name in the store
    int price = 0;        // dollars; the first bus is free and always owned
    std::string caption;  // the name the bus selection screen shows
    int seats = 0;
    std::vector<Door> doors;  // in the order the doors move; the model has no other leaves
};

// The catalogue file of an assets folder.
std::string file(const std::string& assetsDir);
// Reads `assetsDir`/catalog.json; false with a one-line reason (the catalogue stays as it was).
// The component classes whose names follow the catalogue (Level1.., Lock2.., Buybtn1..) describe
// themselves again for it.
bool load(const std::string& assetsDir, std::string& why);
// The same from the text of a catalogue file.
bool loadText(const std::string& text, std::string& why);
bool loaded();

// Until a catalogue is loaded there are no levels and no buses.
int levels();
int busCount();
int pages();  // level-grid pages
// Stops served in each level, level 1 first.
using StopCounts = br::SizedList<int, &levels>;
const StopCounts& stopCounts();
// Stops of level n (1 to levels()); 0 outside that range.
int stops(int level);
// Local x of the level grid's sliding panel at page p (1 to pages()): the first steps are uneven
// (the second is 2750), pages beyond the fifth follow 2500 apart. The builder places the tiles by
// these. 0 outside that range.
float pageX(int page);
// The buses in carousel order; the first is free and owned from the start.
const std::vector<Bus>& buses();
// Bus k (1 to busCount()), or the bus of a prefab name; nullptr when there is none.
const Bus* bus(int k);
const Bus* bus(std::string_view prefab);
// The number (1 to busCount()) of a prefab name; 0 when it is no bus.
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
