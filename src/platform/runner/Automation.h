#pragma once
// Hooks through which the headless runner reaches parts of the game that live outside the
// engine (the built-in driver, the advertisement networks). A module installs its hook when it is
// linked in; while a hook is empty the runner reports the action as not available.
#include <functional>
#include <string>
#include <vector>

namespace br {

struct AutomationHooks {
    // The built-in driver takes over (true) or gives back (false) the bus of the level scene.
    // Returns false with a reason when it cannot (for example: no bus in this scene).
    std::function<bool(bool on, std::string& reason)> autopilot;
    // The stops (by number) the built-in driver passes by in the other lane instead of serving
    // them, from its next take-over on; empty: it serves every stop.
    std::function<void(const std::vector<int>& stops)> autopilotPasses;
    // Whether an advertisement network ("A", "B", "C", "video") reports an advertisement ready.
    std::function<void(const std::string& network, bool ready)> adsReady;
    // Plays the stored best run of a level with a bus (empty: the chosen bus) from the progress store
    // in use: at once when `now`, else from the end of this frame. False with a reason when there is none.
    std::function<bool(int level, const std::string& bus, bool now, std::string& reason)> replay;
    // How many levels the game has (its catalogue's): a replay action or --replay names 1 to this.
    int levels = 0;

    static AutomationHooks& instance();
};

}  // namespace br
