#pragma once
// Puts the driving controls where the control settings want them: the steering buttons in the
// wheel's place when steering by buttons, and everything listed in `mirrored` (and
// `mirroredBlocks`) mirrored across the screen for left-handed players (pedals on the left, steering on the
// right). Applied at start and again whenever the settings change; each time from the scene's own layout, so
// it never drifts.
#include <vector>

#include <glm/vec3.hpp>

#include "controls/ControlSettings.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class ControlsLayout : public br::Component {
public:
    br::Ref<br::GameObject> wheelPicture;  // hidden while steering by buttons
    br::Ref<br::GameObject> steerButtons;  // shown while steering by buttons
    std::vector<br::Ref<br::GameObject>> mirrored;
    // Groups whose UI children move to the other side as one row, keeping their order.
    std::vector<br::Ref<br::GameObject>> mirroredBlocks;

    void start() override;
    // Lays the controls out for `s` (the touch wheel's own area follows its own settings).
    void apply(const controlsettings::Settings& s);

private:
    struct Original {
        br::Ref<br::GameObject> object;
        glm::vec3 localPosition{0.0f};
        float anchorX = 0.5f;
    };
    void remember(br::GameObject& o);
    std::vector<Original> originals_;
    bool remembered_ = false;
};
