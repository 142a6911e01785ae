/*
 * Builds the JSON description of a level scene in code, so a test can alter it before loading it.
 * The scene starts as parsed text, and loops and small helpers then append what repeats:
 * passengers, numbered stop sets and bus doors. Components refer to objects by paths such as
 * /Passengers/U1_0, so a name given here has to match the path that uses it.
 */
#pragma once
// A small level scene with everything the bus controller and the bus-stop sequence use: the
// camera, sounds, the control panel, the health display, waiting and leaving groups, four stop
// sets with their positions, and a bus with doors and seated passengers.
#include <string>

#include <nlohmann/json.hpp>

namespace leveltest {

inline nlohmann::json person(const std::string& name) {
    return {{"name", name}, {"components", {{{"type", "Animator"}}, {{"type", "CharacterAnimator"}}}}};
}

// frontDoorRest is the starting y angle of frontDoor1 in degrees; the other three doors start at
// 0. With 180, the door test expects truck2's door to open to 270 and return to 180.
inline nlohmann::json busStopScene(double frontDoorRest = 0) {
    using nlohmann::json;
    json objects = json::parse(R"([
      {"name": "Main Camera", "tag": "MainCamera",
       "components": [{"type": "Camera"}, {"type": "AudioSource", "clip": "music_level", "loop": true},
                      {"type": "CameraShake"}]},
      {"name": "ScrapeSound", "components": [{"type": "AudioSource", "clip": "scrape"}]},
      {"name": "HeartPop", "position": [200, 744, 0],
       "components": [{"type": "UIImage", "size": [72, 72]}, {"type": "HeartPop", "hearts": [150, 200, 250]}]},
      {"name": "Sound_LevalFail", "components": [{"type": "AudioSource", "clip": "level_fail"}]},
      {"name": "StationSound", "components": [{"type": "AudioSource", "clip": "station_chime"}]},
      {"name": "Controller Buttons",
       "components": [{"type": "ControlsActivate", "busControls": "/Controller Buttons/busControls"}],
       "children": [{"name": "busControls"}]},
      {"name": "GUI_Health"},
      {"name": "Pause"},
      {"name": "levelfailpage"},
      {"name": "Passengers", "components": [{"type": "LevelCharController",
         "CharacterAnimU1": ["/Passengers/U1_0", "/Passengers/U1_1", "/Passengers/U1_2", "/Passengers/U1_3"],
         "CharacterAnimU2": ["/Passengers/U2_0", "/Passengers/U2_1"],
         "CharacterAnimD1": ["/Passengers/D1_0"],
         "CharacterAnimD2": ["/Passengers/D2_0", "/Passengers/D2_1"]}]}
    ])");
    // Passengers must still be the last entry here, because back() finds it by position. Asking
    // for the missing children key adds a null, which the first push_back turns into an array.
    json& people = objects.back()["children"];
    // These names repeat the paths in the four lists above; a name left out would leave its path
    // without an object.
    for (const char* n : {"U1_0", "U1_1", "U1_2", "U1_3", "U2_0", "U2_1", "D1_0", "D2_0", "D2_1"})
        people.push_back(person(n));
    json stops = json::array();
    for (int k = 1; k <= 4; ++k) {
        const std::string n = std::to_string(k);
        // Place and heading grow with k, so no two stops share them: Position3 is at (30, 0, 150),
        // turned 90 degrees.
        stops.push_back({{"name", "BusStop_" + n},
                         {"children",
                          {{{"name", "Zone" + n},
                            {"components",
                             {{{"type", "BoxCollider"}, {"isTrigger", true}}, {{"type", "ParkingTrigger"}}}}},
                           {{"name", "Position" + n},
                            {"position", {10.0 * k, 0, 50.0 * k}},
                            {"rotation", {0, 30.0 * k, 0}}}}}});
    }
    objects.push_back({{"name", "Stops"}, {"children", stops}});
    auto door = [](const std::string& n, double y) { return json{{"name", n}, {"rotation", {0, y, 0}}}; };
    objects.push_back(json::parse(R"({"name": "Bus", "tag": "Player", "position": [0, 0.5, 0],
      "components": [
        {"type": "Rigidbody", "mass": 12000, "drag": 0.05, "isKinematic": true},
        {"type": "JControlledCar", "CharactersInBus": "/Bus/Seated"},
        {"type": "openDoors", "frontDoor1": "/Bus/frontDoor1", "frontDoor2": "/Bus/frontDoor2",
         "backDoor1": "/Bus/backDoor1", "backDoor2": "/Bus/backDoor2"}],
      "children": [{"name": "Seated"}]})"));
    // The parsed bus already has Seated as a child; the doors join it and complete the /Bus/ paths
    // given to openDoors.
    json& bus = objects.back()["children"];
    bus.push_back(door("frontDoor1", frontDoorRest));
    bus.push_back(door("frontDoor2", 0));
    bus.push_back(door("backDoor1", 0));
    bus.push_back(door("backDoor2", 0));
    // Last, so that its lookups by name see every other object already in the scene.
    objects.push_back(json::parse(R"({"name": "Layout", "components": [{"type": "LevelsActivate"}]})"));
    return {{"objects", objects}};
}

}  // namespace leveltest
