#pragma once
// Sound: audio sources on objects (clip, loop, volume, play on creation) and one global listener
// volume. The sound itself goes to an AudioBackend: a recording one for tests and headless runs,
// the mixer in a window.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldCodec.h"

namespace br {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // `voice` identifies the source; playing it again restarts it from its beginning.
    virtual void play(const void* voice, const std::string& clip, bool loop, float volume, float pitch) = 0;
    virtual void stop(const void* voice) = 0;
    virtual bool isPlaying(const void* voice) const = 0;
    virtual void setVoice(const void* voice, float volume, float pitch) = 0;
    virtual void setListenerVolume(float volume) = 0;
    virtual void update() {}
    // Silent while the player is away (the window left, the page hidden), whatever plays meanwhile.
    virtual void setSuspended(bool) {}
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
    void play(const void* voice, const std::string& clip, bool loop, float volume, float pitch) override;
    void stop(const void* voice) override;
    bool isPlaying(const void* voice) const override;
    void setVoice(const void*, float, float) override {}
    void setListenerVolume(float volume) override { events.push_back({"volume", "", volume}); }
    std::vector<Event> events;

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

    void awake() override;
    void onDestroy() override;
    void play();
    void stop();
    bool isPlaying() const;
    // Applies a changed volume or pitch to a playing voice (the engine sound follows the speed).
    void refresh();
};

}  // namespace br
