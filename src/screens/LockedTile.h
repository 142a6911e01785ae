#pragma once
// What a tap on a locked level tile does: the tile shakes sideways and a dull "locked" knock
// plays, so the tap is not silently lost.
namespace br {
class GameObject;
}

namespace lockedtile {

// Sideways travel of the shake, in page pixels, and its length in seconds.
constexpr float kShakeTravel = 18.0f;
constexpr double kShakeSeconds = 0.45;

// Shakes `tile` (unless it is still shaking: taps in a row never walk it off its place) and
// plays the knock from it.
void refuse(br::GameObject& tile);

}  // namespace lockedtile
