/*
 * Answers a refused tap with a short shake and a knock, played from an audio source added to the
 * tile if it has none.
 */
#include "screens/LockedTile.h"

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/time/Tween.h"

namespace lockedtile {

void refuse(br::GameObject& tile) {
    auto& tweens = br::engine().tweens();
    // The shake ends at the x read here, so reading it in mid-shake would make a displaced spot
    // the resting place.
    if (!tweens.running(tile)) {
        br::TweenArgs args;
        args.time = kShakeSeconds;
        args.ease = br::Ease::OutElastic;
        args.local = true;
        const float x = tile.transform().localPosition().x;
        tweens.from(tile, br::TweenKind::LocalPosition, {x + kShakeTravel, std::nullopt, std::nullopt}, args);
    }
    auto* knock = tile.getComponent<br::AudioSource>();
    if (!knock) knock = tile.addComponent<br::AudioSource>();
    if (!knock) return;
    knock->clip = "locked";
    knock->volume = 0.8f;
    knock->play();
}

}  // namespace lockedtile
