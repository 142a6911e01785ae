#pragma once
// The "next stop" indicator of the driving HUD: which stop is next, how far it is from the bus in
// metres, and an arrow that points to its parking box as the player sees the road (straight up:
// ahead on screen). Hidden when no stop is left to serve.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Render.h"
#include "platform/ui/Ui.h"

class NextStopIndicator : public br::Component {
public:
    br::Ref<br::GameObject> body;     // everything shown; hidden without a next stop
    br::Ref<br::GameObject> pointer;  // a picture drawn pointing up
    br::Ref<br::UIText> stopName;     // "STOP 2"
    br::Ref<br::UIText> distance;     // "120 m"

    br::Ref<br::GameObject> target;  // the parking box pointed at (state, for outside checks)

    // Counter-clockwise turn of an up-pointing arrow that shows the direction `toTarget` to a
    // viewer looking along `viewForward` (both on the ground: y is ignored).
    static float pointerDegrees(glm::vec3 viewForward, glm::vec3 toTarget);
    static std::string distanceText(float metres);
    // The parking box of the stop the bus must serve next, or nullptr when none is left.
    static br::GameObject* nextStopBox();

    void start() override;
    void update() override;

private:
    br::Ref<br::Camera> camera_;
};
