#pragma once
// Playing and stopping the sound objects of the level scene: objects with an audio source, either
// named directly or held by the live sound controller under one of its field names.
#include "platform/core/GameObject.h"

namespace levelsounds {

void play(br::GameObject* soundObject);
void stop(br::GameObject* soundObject);
// The object that the live SoundController's field of this name refers to; nullptr when there is
// no controller or no such field.
br::GameObject* controllerSound(const char* field);

}  // namespace levelsounds
