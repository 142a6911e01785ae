#pragma once
// The ghost of the best run: a see-through copy of the bus's look (its meshes only: nothing that
// collides, is touched, sounds or runs game code) that drives the stored best run of this level and
// bus again, pose by pose on the level clock, and parks where that run finished. At each stop the
// player completes, the HUD shows for a few seconds how far ahead of (or behind) the ghost the
// player is there.
#include <cstddef>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Ui.h"
#include "replay/RunRecord.h"

namespace br {
class Engine;
}

class GhostBus : public br::Component {
public:
    // How much of the bus's colour the ghost keeps over what lies behind it.
    static constexpr float kOpacity = 0.5f;
    // The ghost's own colour, taken on by every part of it, so that even a white bus's ghost
    // stands out on a light road: how much of it, and the glow it is given.
    static constexpr glm::vec3 kTint{0x4F / 255.0f, 0xB3 / 255.0f, 0xD9 / 255.0f};
    static constexpr float kTintShare = 0.6f, kGlow = 0.35f;
    // A part's colour as the ghost shows it.
    static glm::vec4 ghostColour(glm::vec4 colour);
    // How long the gap stays on screen after a stop, seconds of game time.
    static constexpr double kGapShownSeconds = 4.0;

    // The run it drives: its poses on the level clock and the level time of each stop.
    std::vector<runs::RunPose> poses;
    std::vector<float> stopSeconds;
    br::Ref<br::GameObject> gapPanel;  // the HUD element, shown only for a while after a stop
    br::Ref<br::UIText> gapText;

    // The ghost for the level scene that starts now: the stored best run of this level and bus,
    // unless the "Ghost" setting is "Off" or the run being shown is itself a replay. Null without one.
    static GhostBus* raceBest(br::Engine& engine, int level, const std::string& bus);
    // Builds the ghost of the bus prefab `prefab` and its gap element, driving `run`; null (with a
    // log line) when the prefab has no meshes to show.
    static GhostBus* spawn(br::Engine& engine, const std::string& prefab, const runs::RunRecord& run);
    static bool enabled(br::Engine& engine);  // the "Ghost" setting: missing means on

    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    // The pose at level time `t`: linear between the two poses around it, the rotation slerped;
    // the first pose before the run, the last after it. `poses` are in time order.
    static Pose poseAt(const std::vector<runs::RunPose>& poses, float t);
    // The gap in tenths of a second: "-1.4 s" ahead of the ghost, "+2.3 s" behind, "0.0 s" level.
    static std::string gapLabel(float seconds);
    static glm::vec4 gapColour(float seconds);  // green ahead, amber behind, white level

    // Shows the gap at stop `stop` (from 1) that the player completed at `playerSeconds`.
    void showGap(size_t stop, float playerSeconds);

    void update() override;

private:
    size_t stopsSeen_ = 0;
    double gapUntil_ = -1;
};
