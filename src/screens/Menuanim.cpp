/*
 * Applies the stored sound setting, then grows the menu's objects in at staggered delays.
 */
#include "screens/Menuanim.h"

#include "platform/core/Engine.h"
#include "screens/IntroTween.h"

void Menuanim::awake() {
    auto& prefs = br::engine().prefs();
    if (!prefs.hasKey("Sound")) prefs.setString("Sound", "On");
    // Any stored value other than exactly "On" sets the volume to 0.
    br::engine().setListenerVolume(prefs.getString("Sound") == "On" ? 1.0f : 0.0f);
}

void Menuanim::start() {
    growIn(tittle, 0.05, "Menuanim.tittle");
    growIn(Play, 0.2, "Menuanim.Play");
    growIn(sound, 0.5, "Menuanim.sound");
}

BR_COMPONENT(Menuanim) {
    c.field("tittle", &Menuanim::tittle).field("Play", &Menuanim::Play).field("sound", &Menuanim::sound);
}
