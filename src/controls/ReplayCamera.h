#pragma once
// The replay viewer's camera: the follow camera's views of the bus (behind, top, side) and a free
// orbit about it that the player turns by dragging. It only computes where to look from; nothing
// of the game reads it, so watching a replay from anywhere leaves the replayed run alone.
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace replaycam {

enum class View { Behind, Top, Side, Orbit };
inline constexpr int kViewCount = 4;

// "Behind", "Top", "Side", "Orbit".
const char* viewName(View v);
// The view after `v`, round the four.
View nextView(View v);

struct Pose {
    glm::vec3 eye{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The free orbit: a heading about the bus (degrees, 0 looks along +z from behind), a height angle
// above the ground (degrees) and a distance (m). Dragging across the whole screen height turns it
// by half a turn; the height angle stays between a glance along the ground and straight down.
struct Orbit {
    float headingDegrees = 0.0f;
    float pitchDegrees = 22.0f;
    float distance = 14.0f;
    static constexpr float kMinPitch = 4.0f, kMaxPitch = 85.0f;
    static constexpr float kMinDistance = 6.0f, kMaxDistance = 40.0f;

    // A drag of `pixels` (x right, y up) on a screen `screenHeight` pixels high.
    void drag(glm::vec2 pixels, float screenHeight);
    // Turns by degrees per call (keys and a pad's stick; positive: the camera goes right, up).
    void turn(float headingDegrees, float pitchDegrees);
    // Moves in (factor < 1) or out (factor > 1), within the distance's bounds.
    void zoom(float factor);
};

// What every view watches: the middle of the bus body above its root.
glm::vec3 pivot(const glm::vec3& busPosition);

// Where a view's camera stands and looks for a bus whose root is at `busPosition`, turned by
// `busRotation`. The orbit's heading is about the world's up axis, so the camera holds still while
// the bus turns under it.
Pose viewPose(View v, const glm::vec3& busPosition, const glm::quat& busRotation, const Orbit& orbit);

// Eases `from` toward `to` by a share that grows with `seconds` at `rate` per second (1 or more at
// once: the same as `to`).
Pose ease(const Pose& from, const Pose& to, float rate, float seconds);

}  // namespace replaycam
