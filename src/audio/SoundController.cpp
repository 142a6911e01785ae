/*
 * Binds the five sound objects to named component fields and registers the static `myScript`,
 * which each instance's awake() overwrites with itself.
 */
#include "audio/SoundController.h"

#include "platform/core/Registry.h"

BR_COMPONENT(SoundController) {
    c.field("Sound_LF", &SoundController::Sound_LF)
        .field("Sound_BusAcel", &SoundController::Sound_BusAcel)
        .field("Sound_BusIdle", &SoundController::Sound_BusIdle)
        .field("Sound_PlayArea", &SoundController::Sound_PlayArea)
        .field("Sound_PlayAreaAmb", &SoundController::Sound_PlayAreaAmb)
        .shared("myScript", &SoundController::myScript);
}
