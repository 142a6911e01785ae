/*
 * Polls the target scene's progress each frame and hands over to a timed sequence once it reaches
 * 1.
 */
#include "state/Loading.h"

#include "platform/core/Engine.h"
#include "state/SceneNames.h"

void Loading::update() {
    // Without this, each frame of the one-second wait would start another sequence.
    if (waiting_) return;
    const float progress = br::engine().sceneProgress(levelName);
    if (progress >= 1.0f) {
        waiting_ = true;
        startSequence(waitThenLoad());
    } else if (!reportedMissing_) {
        reportedMissing_ = true;
        br::log("loading: \"" + levelName + "\" is not a scene of the game; waiting");
    }
}

br::Sequence Loading::waitThenLoad() {
    co_await br::waitSeconds(1.0);
    br::engine().loadScene(levelName);
}

BR_COMPONENT(Loading) {
    c.shared("levelName", &Loading::levelName);
}

namespace scenes {

void loadThroughLoading(const std::string& target) {
    // Set before the scene change, because the Loading component reads the static name in its
    // updates.
    Loading::levelName = target;
    br::engine().loadScene(kLoading);
}

void loadDirect(const std::string& target) {
    br::engine().loadScene(target);
}

}  // namespace scenes
