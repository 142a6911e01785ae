#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

namespace br {

// Names an on-screen element: "OBJECT", "Component.Handler[:ARG]" or "Component.field". The runner resolves
// it against the scene at the moment the action runs.
struct ScriptTarget {
    std::string text;
};

// One line of a runner script, checked and typed. Only the fields of the action's kind are set.
struct ScriptAction {
    enum class Kind {
        Press,
        Hold,
        Tap,
        Touch,
        Drag,
        Pointer,
        Key,
        Autopilot,
        Tilt,
        Focus,
        Ads,
        Prefs,
        Load,
        Screen,
        Replay,
        Dump,
        Exit
    };
    Kind kind = Kind::Exit;
    double at = 0;       // run time, seconds
    int line = 0;        // 1-based line number in the file
    std::string target;  // press, hold
    double seconds = 0;  // hold, drag
    glm::vec2 pos{0}, from{0},
        to{0};                   // tap / touch / pointer position; drag from/to (pixels, origin bottom left)
    int id = 0;                  // touch / drag finger id
    std::string phase;           // touch: began, moved, stationary, ended or canceled
    int button = 0;              // pointer
    bool down = false;           // pointer, key; autopilot on/off; focus had or lost
    std::vector<int> passStops;  // autopilot (optional): stops the driver passes by
    std::string key;             // Up Down Left Right Escape Space Enter, or one letter
    float tilt = 0;  // tilt: the device's roll in degrees (-90 .. 90), positive with the right edge lower
    std::vector<std::pair<std::string, bool>> ads;  // network (A, B, C, video) -> ready, in file order
    std::vector<std::pair<std::string, std::variant<int32_t, std::string>>> prefs;  // in file order
    std::string scene;                                                              // load
    glm::ivec2 screen{0};                                                           // screen: new size
    int level = 0;                                                                  // replay
    std::string bus;                   // replay (optional: the chosen bus)
    std::string path;                  // dump
    std::vector<std::string> objects;  // dump (optional)
};

// The latest run time anything may be planned for (a day): times beyond it are errors, not runs that
// never end.
constexpr double kMaxRunSeconds = 86400.0;

struct ScriptError {
    int line;            // 1-based; 0 when the file itself cannot be read
    std::string reason;  // one line
};

// Parses JSON lines; blank lines and lines whose first non-space character is '#' are skipped. Every action
// needs "at" (a number >= 0) and exactly one action key; fields an action does not know are errors, so a typo
// in a test script fails loudly instead of doing nothing. The result is sorted by `at`, ties in file order.
// Stops at the first bad line and returns its error.
std::variant<std::vector<ScriptAction>, ScriptError> parseRunnerScript(std::istream& in);

// An unreadable file gives ScriptError{0, "cannot read script PATH"}.
std::variant<std::vector<ScriptAction>, ScriptError> loadRunnerScript(const std::string& path);

// The one-line message the runner prints on standard error: "script PATH line N: REASON"
// (just the reason for line 0, which already names the file).
std::string formatScriptError(const std::string& path, const ScriptError& e);

}  // namespace br
