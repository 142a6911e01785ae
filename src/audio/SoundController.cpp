#include "audio/SoundController.h"

#include "platform/Registry.h"

BR_COMPONENT(SoundController) {
    c.shared("myScript", &SoundController::myScript);
}
