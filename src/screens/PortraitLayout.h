#pragma once
// A menu's second layout for tall screens. The 1280 x 800 page is fitted to a phone held upright
// by its width, which leaves the page a band across the middle of the screen: here the named
// objects move to their places for that shape (hung from the top or the bottom edge, larger),
// and the menu camera keeps the width of view it has on the page's own shape, so the backdrop
// fills the height instead of a close-up filling the middle (a little of the page's sides may go:
// the width kept is that of a screen of aspect kKeptAspect). Back on a wide screen everything
// is as the scene lays it out.
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace br {
class Camera;
class UIElement;
}  // namespace br

class PortraitLayout : public br::Component {
public:
    // The objects moved, and for each in the same order its place on a tall screen:
    // {"anchor": [x, y], "position": [x, y], "scale": s}, every key optional. The anchor is given
    // to every UI element of the object and its children, so that they keep their offsets.
    std::vector<br::Ref<br::GameObject>> objects;
    nlohmann::json places = nlohmann::json::array();
    bool keepCameraWidth = true;

    // A screen this tall for its width takes the second layout.
    static bool tall(int width, int height) { return height > width; }
    static constexpr float kKeptAspect = 1.2f;
    // The vertical field of view (degrees) that shows on a screen of aspect `aspect` (width over
    // height) the width that `fov` shows at kKeptAspect; `fov` itself on screens as wide.
    static float fieldOfViewKeepingWidth(float fov, float aspect);

    void awake() override;
    void update() override;

private:
    struct Kept {
        br::Ref<br::GameObject> object;
        glm::vec3 position{0.0f}, scale{1.0f};
        std::vector<std::pair<br::Ref<br::UIElement>, glm::vec2>> anchors;
    };
    void keep();
    void apply(bool tallScreen);
    std::vector<Kept> kept_;
    br::Ref<br::Camera> camera_;
    float cameraFov_ = 0;
    int shownW_ = -1, shownH_ = -1;
};
