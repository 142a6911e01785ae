/*
 * Keeps the stored "Sound" key, the listener volume and the button's picture in step. On awake the
 * first-run default has to be written before CheckSound() reads the key and applies it. After
 * that, each switch flips all three.
 */
#include "audio/SoundOnOffCanvas.h"

#include "platform/core/Engine.h"

void SoundOnOffCanvas::awake() {
    FirstTimeSoundOn();
    CheckSound();
}

void SoundOnOffCanvas::showPicture(const br::TextureHandle& t) {
    if (auto* b = Soundon.use("SoundOnOffCanvas.Soundon")) b->texture = t;
}

void SoundOnOffCanvas::FirstTimeSoundOn() {
    auto& prefs = br::engine().prefs();
    // A non-zero flag leaves the player's choice alone; without this return every awake would turn
    // the sound back on.
    if (prefs.getInt("OneTimeSoundCheck") != 0) return;
    prefs.setString("Sound", "On");
    prefs.setInt("OneTimeSoundCheck", 1);
    br::engine().setListenerVolume(1.0f);
}

void SoundOnOffCanvas::CheckSound() {
    const bool on = br::engine().prefs().getString("Sound") == "On";
    br::engine().setListenerVolume(on ? 1.0f : 0.0f);
    showPicture(on ? onTexture : OffTexture);
}

void SoundOnOffCanvas::Musicon() {
    SwitchSound();
}

void SoundOnOffCanvas::SwitchSound() {
    auto& prefs = br::engine().prefs();
    // Same exact test as in CheckSound(): any text but "On" counts as off, so even "on" becomes
    // "On" here.
    if (prefs.getString("Sound") != "On") {
        showPicture(onTexture);
        prefs.setString("Sound", "On");
        br::engine().setListenerVolume(1.0f);
    } else {
        br::engine().setListenerVolume(0.0f);
        showPicture(OffTexture);
        prefs.setString("Sound", "Off");
    }
}

BR_COMPONENT(SoundOnOffCanvas) {
    c.field("Soundon", &SoundOnOffCanvas::Soundon)
        .field("onTexture", &SoundOnOffCanvas::onTexture)
        .field("OffTexture", &SoundOnOffCanvas::OffTexture)
        .op("Musicon", &SoundOnOffCanvas::Musicon)
        .op("FirstTimeSoundOn", &SoundOnOffCanvas::FirstTimeSoundOn)
        .op("CheckSound", &SoundOnOffCanvas::CheckSound)
        .op("SwitchSound", &SoundOnOffCanvas::SwitchSound);
}
