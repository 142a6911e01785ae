#pragma once
// The game's mixer, the same in a window, in a browser and in a headless render: voices of mono
// clips, each with its volume, pitch (read speed), place in the world and whether the game's pause
// holds it, summed into stereo float frames under one listener volume and a peak limiter.
//
// Calls from the game's thread and from an audio device's thread may interleave: every member takes
// the mixer's lock.
#include <glm/glm.hpp>
#include <mutex>
#include <vector>

#include "platform/content/sound/SoundBank.h"

namespace br {

struct VoiceSettings {
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    // Heard from where it stands: louder near the listener (full inside minDistance, fading to
    // nothing at maxDistance) and panned to its side. Otherwise centred at its own volume.
    bool spatial = false;
    float minDistance = 5.0f;
    float maxDistance = 80.0f;
    // Plays on while the game stands still (menu music, clicks of the pause page).
    bool ignorePause = false;
};

class AudioMixer {
public:
    explicit AudioMixer(int rate) : rate_(rate) {}

    int rate() const { return rate_; }
    // `clip` may be null while it is still being made: the voice plays silence until setClip().
    // Playing a voice again restarts it.
    void play(const void* voice, const PcmClip* clip, const VoiceSettings& s);
    void setClip(const void* voice, const PcmClip* clip);
    void stop(const void* voice);
    void stopAll();
    bool isPlaying(const void* voice) const;
    // Voices still waiting for their clip.
    bool waiting(const void* voice) const;
    void setVoice(const void* voice, float volume, float pitch);
    void setPosition(const void* voice, const glm::vec3& where);
    // The listener's place and its right-hand direction; without one, spatial voices play centred.
    void setListener(const glm::vec3& where, const glm::vec3& right);
    void clearListener();
    void setListenerVolume(float volume);
    // While paused, every voice but those that ignore the pause holds its place.
    void setGamePaused(bool paused);
    int voices() const;  // playing, not counting the ones fading out after a stop

    // Writes `frames` stereo frames (interleaved, -1..1) and moves every playing voice on.
    void mix(float* out, int frames);

private:
    struct Voice {
        const void* id = nullptr;
        const PcmClip* clip = nullptr;
        VoiceSettings s;
        double pos = 0;  // in source samples
        glm::vec3 where{0};
        float gainL = 0, gainR = 0;  // what the last block ended at, so changes ramp
        bool fresh = true;
    };
    Voice* find(const void* voice);
    const Voice* find(const void* voice) const;
    void targetGains(const Voice& v, float& l, float& r) const;

    const int rate_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    bool hasListener_ = false;
    glm::vec3 listener_{0}, listenerRight_{1, 0, 0};
    float listenerVolume_ = 1.0f;
    bool paused_ = false;
    float limiter_ = 1.0f;  // the limiter's gain now
    std::vector<float> scratch_;
};

}  // namespace br
