#pragma once
// The game's sounds, synthesized by code (no files; SoundBank.h makes them when first wanted). Names:
//   engine_idle, engine_accel (loops; their pitch follows the voice's pitch), crash, doors, click,
//   station_chime, level_fail, ambience_town, ambience_sea, ambience_hills, ambience_night (loops),
//   music_menu, music_level (loops of a few chords).
// Each clip is normalised to its own peak so that everything playing at once stays below full
// scale: music 0.17, ambience 0.1, engine 0.2 to 0.22, effects 0.2 to 0.28.
#include <string>
#include <vector>

#include "platform/content/sound/SoundSynth.h"

namespace br {

struct SoundClip {
    std::vector<float> samples;  // mono, -1..1
    int rate = 44100;
    bool loops = false;
    float seconds() const { return static_cast<float>(samples.size()) / static_cast<float>(rate); }
};

const std::vector<std::string>& soundClipNames();
// An empty clip for an unknown name.
SoundClip synthesizeClip(const std::string& name, int rate);

// The music loops (MusicLoops.cpp).
SoundClip synthesizeMusic(const std::string& name, int rate);

}  // namespace br
