#pragma once
// Sound: audio sources on objects (clip, loop, volume, pitch, play on creation, a place in the world)
// and one global listener volume. The sound itself goes to an AudioBackend: a recording one for
// tests and headless runs, a render to a WAV file (MixedAudio.h), the device's mixer in a window.
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

namespace br {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // `voice` identifies the source; playing it again restarts it from its beginning.
    virtual void play(const void* voice, const std::string& clip, const VoiceSettings& settings) = 0;
    virtual void stop(const void* voice) = 0;
    virtual bool isPlaying(const void* voice) const = 0;
    virtual void setVoice(const void* voice, float volume, float pitch) = 0;
    virtual void setListenerVolume(float volume) = 0;
    // Where a spatial voice stands, and where the listener is (its right-hand side for panning).
    virtual void setPosition(const void*, const glm::vec3&) {}
    virtual void setListener(const glm::vec3&, const glm::vec3&) {}
    virtual void clearListener() {}
    // The game's own pause: while game time stands still the level's voices hold their place.
    virtual void setGamePaused(bool) {}
    // The whole output stops and resumes where it was (a browser page hidden or out of focus, an app
    // sent to the background); nothing the game knows about changes.
    virtual void setSuspended(bool) {}
    // Once per frame, after the frame's updates: `seconds` is the frame's (unscaled) time.
    virtual void endFrame(double) {}
};

// Remembers what would have sounded; a looping voice plays until stopped, a one-shot until its
// clip would have ended (clip lengths are unknown here, so until stopped or replaced).
class RecordingAudio : public AudioBackend {
public:
    struct Event {
        std::string action;  // "play", "stop", "volume"
        std::string clip;
        float value = 0;
    };
    void play(const void* voice, const std::string& clip, const VoiceSettings& settings) override;
    void stop(const void* voice) override;
    bool isPlaying(const void* voice) const override;
    void setVoice(const void*, float, float) override {}
    void setListenerVolume(float volume) override { events.push_back({"volume", "", volume}); }
    void setGamePaused(bool paused) override { gamePaused = paused; }
    std::vector<Event> events;
    bool gamePaused = false;

private:
    std::vector<const void*> playing_;
};

class AudioSource : public Component {
public:
    std::string clip;
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool playOnAwake = false;
    bool spatial = false;      // heard from where its object stands (else centred)
    float minDistance = 5.0f;  // metres: full volume inside, fading to silence at maxDistance
    float maxDistance = 80.0f;
    bool ignorePause = false;  // plays on while the game stands still (menu music, UI clicks)

    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;
    void play();
    void stop();
    bool isPlaying() const;
    // Applies a changed volume or pitch to a playing voice (the engine sound follows the speed).
    void refresh();
    VoiceSettings settings() const;
};

// Plays the audio source of its own object whenever a UI button of the scene is clicked, unless
// the button's object carries a sound of its own (a locked tile knocks instead).
class UIClickSound : public Component {};

}  // namespace br
