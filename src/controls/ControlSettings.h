#pragma once
// The player's control settings, kept in the progress store. A key that is missing (or holds a
// value the game does not offer) means the controls as they have always been.
//
//   "SteerLock"    whole number: degrees the on-screen wheel turns for full lock (180 .. 540; 360)
//   "WheelReturn"  whole number: the released wheel's return speed in percent of the usual (100)
//   "Steering"     "Wheel", "Buttons" (two arrow buttons in the wheel's place) or "Tilt" (the
//                  device's roll, where the browser has an orientation sensor); "Wheel"
//   "Pedals"       "Right" or "Left" (pedals on the left, steering on the right); "Right"
//   "Ghost"        "On" or "Off": the ghost of the best run; "On"
//   "Shake"        "On" or "Off": the camera shakes when the bus hits something; "On"
//   "Stops"        "Arrive" (a stop is served as the bus comes in, whatever its speed) or "Park"
//                  (only once the bus stands in the box at walking pace); "Arrive"
#include <array>
#include <string>

namespace br {
class PrefsStore;
}

namespace controlsettings {

enum class Steering { Wheel, Buttons, Tilt };
enum class StopRule { Arrive, Park };
// Under the "Park" rule a stop is served only at or below this speed.
inline constexpr float kParkedKmh = 5.0f;

inline constexpr int kDefaultLockDegrees = 360;
inline constexpr int kDefaultReturnPercent = 100;
inline constexpr std::array<int, 5> kLockSteps{180, 270, 360, 450, 540};
inline constexpr std::array<int, 5> kReturnSteps{50, 75, 100, 150, 200};
// Roll that gives full lock when steering by tilt, and the roll ignored around level.
inline constexpr float kTiltFullLockDegrees = 30.0f;
inline constexpr float kTiltDeadZoneDegrees = 2.0f;

struct Settings {
    int lockDegrees = kDefaultLockDegrees;
    int returnPercent = kDefaultReturnPercent;
    Steering steering = Steering::Wheel;
    bool pedalsLeft = false;
    bool ghost = true;
    bool shake = true;
    StopRule stops = StopRule::Arrive;
};

Settings read(const br::PrefsStore& prefs);
void write(br::PrefsStore& prefs, const Settings& s);

// Steering from a roll in degrees (positive: right edge lower): -1 left .. 1 right.
float tiltSteer(float rollDegrees);

const char* steeringName(Steering s);
const char* stopRuleName(StopRule r);
// The stop rule alone, for the parking zones that ask every step.
StopRule stopRule(const br::PrefsStore& prefs);

}  // namespace controlsettings
