#include "audio/LevelAmbience.h"

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

std::string LevelAmbience::clipFor(const LevelAmbience& a, int level) {
    if (level < 1 || level > 20) return a.town;
    const std::string* themes[] = {&a.town, &a.seaside, &a.hills, &a.night};
    return *themes[(level - 1) / 5];
}

float LevelAmbience::pitchFor(int level) {
    if (level < 1 || level > 20) return 1.0f;
    return 0.94f + 0.03f * static_cast<float>((level - 1) % 5);
}

void LevelAmbience::awake() {
    auto* source = gameObject().getComponent<br::AudioSource>();
    if (!source) return;
    const int level = br::engine().prefs().getInt("CurrentLevel");
    source->clip = clipFor(*this, level);
    source->pitch = pitchFor(level);
    // The source may have started already, with the clip it had.
    if (source->isPlaying()) source->play();
}

BR_COMPONENT(LevelAmbience) {
    c.field("town", &LevelAmbience::town)
        .field("seaside", &LevelAmbience::seaside)
        .field("hills", &LevelAmbience::hills)
        .field("night", &LevelAmbience::night);
}
