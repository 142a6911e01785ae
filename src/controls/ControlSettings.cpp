/*
 * Turns stored preference strings and numbers into a Settings value and back, and turns device
 * roll into steering. Reading checks each key on its own, so one bad entry falls back to its
 * default without touching the others. Writing first reads the store, then saves the differences,
 * using the same name functions whose words the reader compares against.
 */
#include "controls/ControlSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/store/PrefsStore.h"

namespace controlsettings {

namespace {
// A stored number counts only if it is exactly one of the steps, with no rounding to the nearest:
// for SteerLock, 270 is kept but 300 gives 360.
template <size_t N>
int stepOr(const br::PrefsStore& prefs, const char* key, const std::array<int, N>& steps, int fallback) {
    if (!prefs.hasKey(key)) return fallback;
    const int v = prefs.getInt(key);
    return std::find(steps.begin(), steps.end(), v) != steps.end() ? v : fallback;
}
}  // namespace

const char* steeringName(Steering s) {
    switch (s) {
        case Steering::Buttons:
            return "Buttons";
        case Steering::Tilt:
            return "Tilt";
        case Steering::Wheel:
            break;
    }
    return "Wheel";
}

const char* stopRuleName(StopRule r) {
    return r == StopRule::Park ? "Park" : "Arrive";
}

StopRule stopRule(const br::PrefsStore& prefs) {
    return prefs.getString("Stops") == "Park" ? StopRule::Park : StopRule::Arrive;
}

Settings read(const br::PrefsStore& prefs) {
    Settings s;
    s.lockDegrees = stepOr(prefs, "SteerLock", kLockSteps, kDefaultLockDegrees);
    s.returnPercent = stepOr(prefs, "WheelReturn", kReturnSteps, kDefaultReturnPercent);
    // "Wheel", a missing key and an unknown word all match neither test and leave the default from
    // Settings.
    const std::string steering = prefs.getString("Steering");
    if (steering == "Buttons")
        s.steering = Steering::Buttons;
    else if (steering == "Tilt")
        s.steering = Steering::Tilt;
    s.pedalsLeft = prefs.getString("Pedals") == "Left";
    s.ghost = prefs.getString("Ghost") != "Off";
    s.shake = prefs.getString("Shake") != "Off";
    s.stops = stopRule(prefs);
    return s;
}

void write(br::PrefsStore& prefs, const Settings& s) {
    // Only what differs from the store is written: each write is a saved progress value.
    const Settings old = read(prefs);
    if (s.lockDegrees != old.lockDegrees) prefs.setInt("SteerLock", s.lockDegrees);
    if (s.returnPercent != old.returnPercent) prefs.setInt("WheelReturn", s.returnPercent);
    if (s.steering != old.steering) prefs.setString("Steering", steeringName(s.steering));
    if (s.pedalsLeft != old.pedalsLeft) prefs.setString("Pedals", s.pedalsLeft ? "Left" : "Right");
    if (s.ghost != old.ghost) prefs.setString("Ghost", s.ghost ? "On" : "Off");
    if (s.shake != old.shake) prefs.setString("Shake", s.shake ? "On" : "Off");
    if (s.stops != old.stops) prefs.setString("Stops", stopRuleName(s.stops));
}

// Measuring from the edge of the dead zone makes steering start at zero instead of jumping: a roll
// of 16 gives (16 - 2) / (30 - 2) = 0.5, and -40 is capped at -1.
float tiltSteer(float roll) {
    if (!std::isfinite(roll)) return 0.0f;
    const float beyond = std::abs(roll) - kTiltDeadZoneDegrees;
    if (beyond <= 0.0f) return 0.0f;
    const float share = std::min(beyond / (kTiltFullLockDegrees - kTiltDeadZoneDegrees), 1.0f);
    return roll > 0 ? share : -share;
}

}  // namespace controlsettings
