/*
 * Maps each game event to a duration and strength and passes them to the engine's vibrate callback
 * if one is installed and the player allows it.
 */
#include "controls/Haptics.h"

#include "platform/core/Engine.h"
#include "platform/store/PrefsStore.h"

namespace haptics {

Feel feel(Pulse p) {
    switch (p) {
        case Pulse::Crash:
            return {220, 1.0f};
        case Pulse::StopServed:
            return {35, 0.35f};
    }
    return {0, 0.0f};
}

bool enabled(const br::PrefsStore& prefs) {
    return prefs.getString(kKey) != "Off";
}

void setEnabled(br::PrefsStore& prefs, bool on) {
    prefs.setString(kKey, on ? "On" : "Off");
}

void pulse(Pulse p) {
    // Without a running engine there are no preferences to ask, so the pulse is dropped.
    if (!br::Engine::current()) return;
    br::Engine& e = br::engine();
    if (!e.vibrate || !enabled(e.prefs())) return;
    const Feel f = feel(p);
    e.vibrate(f.milliseconds, f.strength);
}

}  // namespace haptics
