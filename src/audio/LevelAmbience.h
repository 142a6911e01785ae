#pragma once
// The level's ambience by its theme and its place in it: the audio source on the same object gets
// the theme's loop (town, seaside, hills, night city), a little lower or higher from level to level
// so that no two levels of a theme sound alike.
#include <string>

#include "platform/core/Component.h"

class LevelAmbience : public br::Component {
public:
    std::string town = "ambience_town", seaside = "ambience_sea", hills = "ambience_hills",
                night = "ambience_night";

    // The clip and pitch for a level; numbers outside the catalogue (free mode) keep the town's.
    static std::string clipFor(const LevelAmbience& a, int level);
    static float pitchFor(int level);

    void awake() override;
};
