#pragma once
// The game's sounds, synthesized by code (no files; SoundBank.h makes them when first wanted). Names:
//   engine_idle, engine_accel, car_engine (loops; their pitch follows the voice's pitch), crash, scrape,
//   doors_open, doors_close, click, locked, station_chime, stop_bell, fuel_pump, level_complete,
//   level_fail, chatter (a loop), ambience_town, ambience_sea, ambience_hills, ambience_night (loops),
//   music_menu, music_level (loops of a few chords).
// Each clip is normalised to its own peak (0.3 to 0.9); the scenes' volumes set the mix, and the
// mixer's limiter keeps the sum below full scale.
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
