#include "audio/LevelAmbience.h"

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "state/Catalog.h"

std::string LevelAmbience::clipFor(const LevelAmbience& a, int level) {
    const std::string* themes[] = {&a.town, &a.seaside, &a.hills, &a.night};
    // A theme past the four sounds (and free mode) keep the town's.
    const int theme = catalog::themeOf(level);
    return theme >= 1 && theme <= 4 ? *themes[theme - 1] : a.town;
}

float LevelAmbience::pitchFor(int level) {
    if (level < 1 || level > catalog::levels()) return 1.0f;
    return 0.94f + 0.03f * static_cast<float>(catalog::placeInTheme(level) - 1);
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
