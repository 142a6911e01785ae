#pragma once
// The scenes of the game and the hand-off through the loading scene.
#include <string>

namespace scenes {

inline constexpr const char* kLaunch = "Launch";  // start scene: the ad wrapper, then the main menu
inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kBusSelection = "BusSelection";
inline constexpr const char* kLevelSelection = "LevelSelection";
inline constexpr const char* kMainLevel = "MainLevel";
inline constexpr const char* kLevelComplete = "levelcomplete";
inline constexpr const char* kLoading = "Loading";
inline constexpr const char* kRacing = "Racing";

// Loads `target` through the loading scene: Loading.levelName = target, then "Loading".
void loadThroughLoading(const std::string& target);
// Loads a scene directly. A name that is not a scene leaves the current one in place (logged).
void loadDirect(const std::string& target);

}  // namespace scenes
