#include "audio/ShowSound.h"

#include "level/LevelSounds.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

void ShowSound::update() {
    // Every frame while shown; a gap in the frames means it was hidden in between.
    const long long frame = static_cast<long long>(br::engine().frameCount());
    if (frame != lastFrame_ + 1) levelsounds::play(sound.get());
    lastFrame_ = frame;
}

BR_COMPONENT(ShowSound) {
    c.field("sound", &ShowSound::sound);
}
