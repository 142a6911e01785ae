#pragma once
// A short shake of the level's camera when the bus hits something: an offset that the view is
// drawn with, over whatever the follow camera does, dying away in a fraction of a second. The
// player can turn it off in the controls page ("Shake" "Off").
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class CameraShake : public br::Component {
public:
    static inline br::Ref<CameraShake> mee;

    // A bump of the given strength (1: a crash; less for a scrape); a stronger bump takes over a
    // weaker one still dying away. Nothing when shaking is off or no level camera is live.
    static void kick(float strength);

    float amplitude = 0.0f;  // m, now
    float elapsed = 0.0f;    // s since the last bump

    void awake() override;
    void update() override;
    void onDestroy() override;

    // The offset `seconds` after a bump of `amplitude` metres; zero once it has died away.
    static glm::vec3 offsetAt(float amplitude, float seconds);
};
