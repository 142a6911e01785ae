/*
 * Holds a backend that records sounds as a list of events, and the component that drives whichever
 * backend the engine has. A source passes its own address as the voice's identity, so one source
 * has one voice at a time. Its fields are copied into the settings when play() is called; later
 * changes of volume and pitch need refresh(), and other settings wait for the next play().
 */
#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace br {

void RecordingAudio::play(const void* voice, const std::string& clip, const VoiceSettings&) {
    events.push_back({"play", clip, 0});
    // A restarted voice is listed once, though each play adds an event.
    if (std::find(playing_.begin(), playing_.end(), voice) == playing_.end()) playing_.push_back(voice);
}

void RecordingAudio::stop(const void* voice) {
    events.push_back({"stop", "", 0});
    std::erase(playing_, voice);
}

bool RecordingAudio::isPlaying(const void* voice) const {
    return std::find(playing_.begin(), playing_.end(), voice) != playing_.end();
}

VoiceSettings AudioSource::settings() const {
    VoiceSettings s;
    s.loop = loop;
    s.volume = volume;
    s.pitch = pitch;
    s.spatial = spatial;
    s.minDistance = minDistance;
    s.maxDistance = maxDistance;
    s.ignorePause = ignorePause;
    return s;
}

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::lateUpdate() {
    if (spatial) engine().audio().setPosition(this, gameObject().transform().position());
}

void AudioSource::onDestroy() {
    // The backend knows the voice by this address, so it must let go before the memory is reused.
    engine().audio().stop(this);
}

void AudioSource::play() {
    AudioBackend& audio = engine().audio();
    audio.play(this, clip, settings());
    // Must follow play(): AudioMixer::setPosition() ignores a voice it does not know yet.
    if (spatial) audio.setPosition(this, gameObject().transform().position());
    engine().trace("sound", {{"object", gameObject().name}, {"action", "play"}});
}

void AudioSource::stop() {
    engine().audio().stop(this);
    engine().trace("sound", {{"object", gameObject().name}, {"action", "stop"}});
}

bool AudioSource::isPlaying() const {
    return engine().audio().isPlaying(this);
}

void AudioSource::refresh() {
    engine().audio().setVoice(this, volume, pitch);
}

BR_COMPONENT(AudioSource) {
    c.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatial", &AudioSource::spatial)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("ignorePause", &AudioSource::ignorePause)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

BR_COMPONENT(UIClickSound) {}

}  // namespace br
