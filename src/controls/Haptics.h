#pragma once
// What the player feels: a short, strong buzz when a crash counts and a light tick when a stop is
// served, where the device can (a phone's vibration, a game controller's rumble). The "Haptics"
// progress key switches it off ("Off"; missing or anything else is on).
//
// The game calls pulse() at the moment itself; the window turns it into the device's vibration.
namespace br {
class PrefsStore;
}

namespace haptics {

inline constexpr const char* kKey = "Haptics";

enum class Pulse { Crash, StopServed };

struct Feel {
    int milliseconds;
    float strength;  // 0 .. 1 (a controller's motors; a phone only buzzes or not)
};
Feel feel(Pulse p);

bool enabled(const br::PrefsStore& prefs);
void setEnabled(br::PrefsStore& prefs, bool on);

// The device's vibration for `p`, unless the player switched it off.
void pulse(Pulse p);

}  // namespace haptics
