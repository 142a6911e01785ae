/*
 * Turns the catalogue text into one checked Data record and answers all lookups from it. loadText
 * checks the nesting, parses and validates, and only then replaces the shared record, so a refused
 * file changes nothing. The readers throw with the place of the fault in the message, and loadText
 * turns that into its one-line reason. Lookups take numbers from 1 and subtract 1 for the vectors.
 */
#include "state/Catalog.h"

#include <set>
#include <stdexcept>

#include "platform/core/OutsideInput.h"
#include "platform/core/Registry.h"
#include "platform/runner/Automation.h"

namespace catalog {

namespace {

struct Data {
    StopCounts stops = StopCounts(std::size_t{0});  // not sized by levels(): this is where it is kept
    std::vector<Bus> buses;
    std::vector<float> pageX;
    bool loaded = false;
};

// Built on the first call, so code that runs during another file's static initialisation finds an
// empty catalogue, not an unbuilt one.
Data& data() {
    static Data d;
    return d;
}

constexpr int kMaxLevels = 999, kMaxBuses = 99, kMaxPrice = 1000000000, kMaxSeats = 999;
constexpr size_t kMaxCatalogBytes = 1u << 20;

// Accepts only JSON integers, so 4.0 is refused because it is stored as a float. The range is
// tested as long long before narrowing to int; testing after it could let an overflowed value
// through.
int whole(const nlohmann::json& j, const std::string& what, int lo, int hi) {
    if (!j.is_number_integer() || j.get<long long>() < lo || j.get<long long>() > hi)
        throw std::runtime_error(what + " is not a whole number from " + std::to_string(lo) + " to " +
                                 std::to_string(hi));
    return j.get<int>();
}

std::string text(const nlohmann::json& j, const std::string& what) {
    if (!j.is_string() || j.get<std::string>().empty()) throw std::runtime_error(what + " is not a text");
    return j.get<std::string>();
}

// A missing key gives the default, but a key that is present must hold a valid number: null is an
// error, not a request for the default.
float angle(const nlohmann::json& door, const char* key, float otherwise, const std::string& what) {
    if (!door.contains(key)) return otherwise;
    const nlohmann::json& v = door[key];
    if (!v.is_number() || !br::finiteIn(v.get<double>(), -360, 360))
        throw std::runtime_error(what + " " + key + " is not an angle from -360 to 360");
    return v.get<float>();
}

// Refuses misspelt keys. Without this, a door with "opne" would quietly get the default open angle
// of 90.
void onlyKeys(const nlohmann::json& j, std::initializer_list<const char*> keys, const std::string& what) {
    for (auto& [key, v] : j.items()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (!known) throw std::runtime_error(what + " has an unknown key " + br::echoed(key));
    }
}

Door readDoor(const nlohmann::json& j, const std::string& what) {
    if (!j.is_object()) throw std::runtime_error(what + " is not an object");
    onlyKeys(j, {"leaf", "shut", "open"}, what);
    Door d;
    // A missing leaf becomes null here, which text() refuses with a message naming the door.
    d.leaf = text(j.value("leaf", nlohmann::json()), what + " leaf");
    // The leaves a bus prefab has (openDoors' fields).
    if (d.leaf != "frontDoor1" && d.leaf != "frontDoor2" && d.leaf != "backDoor1" && d.leaf != "backDoor2")
        throw std::runtime_error(what + " leaf " + br::echoed(d.leaf) +
                                 " is none of frontDoor1, frontDoor2, backDoor1, backDoor2");
    d.shut = angle(j, "shut", 0, what);
    d.open = angle(j, "open", 90, what);
    return d;
}

Bus readBus(const nlohmann::json& j, const std::string& what) {
    if (!j.is_object()) throw std::runtime_error(what + " is not an object");
    onlyKeys(j, {"prefab", "price", "caption", "seats", "doors"}, what);
    // A missing key becomes null, so the reader of that field reports it by name. Indexing a const
    // object with an absent key is not allowed by the JSON library.
    const auto at = [&](const char* key) { return j.contains(key) ? j[key] : nlohmann::json(); };
    Bus b;
    b.prefab = text(at("prefab"), what + " prefab");
    b.price = whole(at("price"), what + " price", 0, kMaxPrice);
    b.caption = text(at("caption"), what + " caption");
    b.seats = whole(at("seats"), what + " seats", 1, kMaxSeats);
    const nlohmann::json& doors = at("doors");
    if (!doors.is_array() || doors.empty() || doors.size() > 4)
        throw std::runtime_error(what + " doors is not a list of 1 to 4 leaves");
    // Two entries for one leaf would give it two sets of angles, so the second insert of a name
    // stops the load.
    std::set<std::string> leaves;
    for (size_t i = 0; i < doors.size(); ++i) {
        b.doors.push_back(readDoor(doors[i], what + " door " + std::to_string(i + 1)));
        if (!leaves.insert(b.doors.back().leaf).second)
            throw std::runtime_error(what + " has the leaf " + b.doors.back().leaf + " twice");
    }
    return b;
}

// Builds the record in a local and throws at the first problem, so the caller never receives a
// half-filled one.
Data parse(const nlohmann::json& j) {
    if (!j.is_object()) throw std::runtime_error("is not a JSON object");
    onlyKeys(j, {"stops", "buses"}, "the catalogue");
    Data d;
    const nlohmann::json stops = j.contains("stops") ? j["stops"] : nlohmann::json();
    constexpr int kThemed = kThemes * kLevelsPerTheme;
    // The theme screen needs 4 x 5 = 20 levels, so a shorter list is refused. More are allowed, up
    // to kMaxLevels.
    if (!stops.is_array() || stops.size() < static_cast<size_t>(kThemed) || stops.size() > kMaxLevels)
        throw std::runtime_error("stops is not a list of " + std::to_string(kThemed) + " to " +
                                 std::to_string(kMaxLevels) + " stop counts (the theme screen shows " +
                                 std::to_string(kThemed) + " levels)");
    for (size_t n = 0; n < stops.size(); ++n)
        d.stops.push_back(whole(stops[n], "stops of level " + std::to_string(n + 1), 1, kMaxStops));
    const nlohmann::json buses = j.contains("buses") ? j["buses"] : nlohmann::json();
    if (!buses.is_array() || buses.empty() || buses.size() > kMaxBuses)
        throw std::runtime_error("buses is not a list of 1 to " + std::to_string(kMaxBuses) + " buses");
    // Prefab names must differ because busNumber returns the first match, and a second bus of the
    // same name could never be found by it. Ownership keys are made from the prefab name too.
    std::set<std::string> prefabs;
    for (size_t k = 0; k < buses.size(); ++k) {
        d.buses.push_back(readBus(buses[k], "bus " + std::to_string(k + 1)));
        if (!prefabs.insert(d.buses.back().prefab).second)
            throw std::runtime_error("bus " + std::to_string(k + 1) + " prefab " + d.buses.back().prefab +
                                     " is another bus's too");
    }
    if (d.buses.front().price != 0) throw std::runtime_error("bus 1 price is not 0: the first bus is free");
    // Rounds up so that a partly filled last page counts: 20 levels give 23 / 4 = 5 pages, 21 give
    // 24 / 4 = 6.
    const int pages = (static_cast<int>(d.stops.size()) + kLevelsPerPage - 1) / kLevelsPerPage;
    constexpr float first[] = {0.0f, -2250.0f, -5000.0f, -7500.0f, -10000.0f};
    // p counts from 0 here, while pageX() counts from 1. The sixth page has p = 5 and lies at
    // -10000 - 2500 x 1 = -12500.
    for (int p = 0; p < pages; ++p)
        d.pageX.push_back(p < 5 ? first[p] : first[4] - 2500.0f * static_cast<float>(p - 4));
    d.loaded = true;
    return d;
}

}  // namespace

std::string file(const std::string& assetsDir) {
    return assetsDir + "/catalog.json";
}

bool loadText(const std::string& text, std::string& why) {
    // Runs before the parser so that deeply nested text never reaches it. The reported byte counts
    // from 1.
    if (const auto deep = br::jsonTooDeepAt(text); deep != std::string::npos) {
        why = "nested deeper than " + std::to_string(br::kMaxJsonDepth) + " levels at byte " +
              std::to_string(deep + 1);
        return false;
    }
    // With exceptions turned off, broken text comes back as a discarded value instead of a throw.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        why = "is not JSON";
        return false;
    }
    try {
        // parse finishes before the assignment starts, so a throw leaves the previous catalogue in
        // place. On success the old buses are gone, and pointers obtained from bus() must be
        // fetched again.
        data() = parse(j);
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
    // Families of names (Level1.., Lock2.., Buybtn1..) and lists sized by the catalogue follow it.
    br::Registry::instance().describeAgain();
    // Must follow the assignment to data(), as levels() reads the new stop list.
    br::AutomationHooks::instance().levels = levels();
    return true;
}

// Reading is capped at kMaxCatalogBytes (1 MiB). The reader's reason is completed with "the file"
// in front, while reasons from loadText pass through unchanged.
bool load(const std::string& assetsDir, std::string& why) {
    std::string text;
    if (!br::readInputFile(file(assetsDir), text, why, kMaxCatalogBytes)) {
        why = "the file " + why;
        return false;
    }
    return loadText(text, why);
}

bool loaded() {
    return data().loaded;
}

int levels() {
    return static_cast<int>(data().stops.size());
}

int busCount() {
    return static_cast<int>(data().buses.size());
}

int pages() {
    return static_cast<int>(data().pageX.size());
}

const StopCounts& stopCounts() {
    return data().stops;
}

int stops(int level) {
    return level >= 1 && level <= levels() ? data().stops[static_cast<size_t>(level - 1)] : 0;
}

float pageX(int page) {
    return page >= 1 && page <= pages() ? data().pageX[static_cast<size_t>(page - 1)] : 0.0f;
}

const std::vector<Bus>& buses() {
    return data().buses;
}

// The pointer leads into the stored vector, so it is valid only until another catalogue is loaded.
const Bus* bus(int k) {
    return k >= 1 && k <= busCount() ? &data().buses[static_cast<size_t>(k - 1)] : nullptr;
}

int busNumber(std::string_view prefab) {
    for (int k = 1; k <= busCount(); ++k)
        if (prefab == data().buses[static_cast<size_t>(k - 1)].prefab) return k;
    return 0;
}

// An unknown name gives number 0, which the numbered lookup turns into nullptr.
const Bus* bus(std::string_view prefab) {
    return bus(busNumber(prefab));
}

// Level 7 gives 6 / 5 + 1 = theme 2, and placeInTheme gives 6 % 5 + 1 = place 2; levelOf(2, 2)
// returns 7. Level 21 gives theme 5, one past kThemes.
int themeOf(int level) {
    return level >= 1 && level <= levels() ? (level - 1) / kLevelsPerTheme + 1 : 0;
}

int placeInTheme(int level) {
    return level >= 1 && level <= levels() ? (level - 1) % kLevelsPerTheme + 1 : 0;
}

// Uses the file's own key names for buses and doors, with door angles filled in even where the
// file left them to the defaults.
nlohmann::json describe() {
    nlohmann::json buses = nlohmann::json::array();
    for (const Bus& b : data().buses) {
        nlohmann::json doors = nlohmann::json::array();
        for (const Door& d : b.doors) doors.push_back({{"leaf", d.leaf}, {"shut", d.shut}, {"open", d.open}});
        buses.push_back({{"prefab", b.prefab},
                         {"price", b.price},
                         {"caption", b.caption},
                         {"seats", b.seats},
                         {"doors", doors}});
    }
    return {{"levels", levels()},
            {"themes", kThemes},
            {"levelsPerTheme", kLevelsPerTheme},
            {"levelsPerPage", kLevelsPerPage},
            {"pageX", data().pageX},
            {"maxStops", kMaxStops},
            {"stops", static_cast<const std::vector<int>&>(data().stops)},
            {"buses", buses}};
}

}  // namespace catalog
