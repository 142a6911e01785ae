/*
 * Plays and stops sound objects. A null object or one without an audio source is ignored, so the
 * result of controllerSound() can go straight into play() or stop().
 */
#include "level/LevelSounds.h"

#include "audio/SoundController.h"
#include "platform/audio/Audio.h"
#include "platform/core/Registry.h"

namespace levelsounds {

void play(br::GameObject* soundObject) {
    if (!soundObject) return;
    if (auto* source = soundObject->getComponent<br::AudioSource>()) source->play();
}

void stop(br::GameObject* soundObject) {
    if (!soundObject) return;
    if (auto* source = soundObject->getComponent<br::AudioSource>()) source->stop();
}

br::GameObject* controllerSound(const char* field) {
    SoundController* controller = SoundController::myScript.get();
    if (!controller) return nullptr;
    // Read through the registered field, whatever kind of reference the controller keeps.
    const br::FieldInfo* f = controller->classInfo().field(field);
    // A field that is registered without a referent function also gives nullptr.
    return f && f->referent ? f->referent(*controller) : nullptr;
}

}  // namespace levelsounds
