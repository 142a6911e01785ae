/*
 * Moves, scales and re-anchors listed objects on a tall screen and puts them back on any other.
 * keep() records their own places and the camera's field of view once, in awake(); apply() works
 * from those records each time, so repeated turns of the screen do not add up. update() calls it
 * only when the screen size has changed.
 */
#include "screens/PortraitLayout.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/render/Render.h"
#include "platform/ui/Ui.h"

float PortraitLayout::fieldOfViewKeepingWidth(float fov, float aspect) {
    if (!(aspect > 0.0f) || aspect >= kKeptAspect) return fov;
    // Width follows tan(fov / 2) times aspect, so the tangent grows as the aspect shrinks. At half
    // the kept aspect, 60 degrees becomes about 98; the result is capped at 120.
    const float half = std::atan(std::tan(glm::radians(fov) * 0.5f) * kKeptAspect / aspect);
    return std::min(glm::degrees(2.0f * half), 120.0f);
}

namespace {
// `key` of `place` as two numbers, when it is that.
bool pairIn(const nlohmann::json& place, const char* key, glm::vec2& out) {
    const auto it = place.find(key);
    if (it == place.end() || !it->is_array() || it->size() < 2 || !(*it)[0].is_number() ||
        !(*it)[1].is_number())
        return false;
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}
}  // namespace

void PortraitLayout::awake() {
    // Must come before update(), which may move the objects at once.
    keep();
    update();
}

void PortraitLayout::keep() {
    kept_.clear();
    for (const auto& ref : objects) {
        // One entry for each object named, even a missing one, so that the places stay in step.
        Kept k;
        br::GameObject* o = ref.get();
        kept_.push_back(k);
        if (!o) continue;
        k.object = o;
        k.position = o->transform().localPosition();
        k.scale = o->transform().localScale();
        std::vector<br::UIElement*> elements;
        o->getComponentsInChildren<br::UIElement>(elements, true);
        for (br::UIElement* e : elements) k.anchors.emplace_back(e, e->anchor);
        kept_.back() = std::move(k);
    }
    if (br::Camera* cam = br::Camera::main()) {
        camera_ = cam;
        cameraFov_ = cam->fieldOfView;
    }
}

void PortraitLayout::update() {
    const br::Engine& e = br::engine();
    if (e.screenWidth() == shownW_ && e.screenHeight() == shownH_) return;
    shownW_ = e.screenWidth();
    shownH_ = e.screenHeight();
    apply(tall(shownW_, shownH_));
}

void PortraitLayout::apply(bool tallScreen) {
    for (size_t i = 0; i < kept_.size(); ++i) {
        Kept& k = kept_[i];
        br::GameObject* o = k.object.get();
        if (!o) continue;
        const nlohmann::json none = nlohmann::json::object();
        // Places pair with objects by index; a missing or malformed entry gives the object its own
        // layout.
        const nlohmann::json& place =
            tallScreen && i < places.size() && places[i].is_object() ? places[i] : none;
        glm::vec3 position = k.position;
        // Only x and y are replaced; the object keeps its own z.
        if (glm::vec2 p; pairIn(place, "position", p)) position = {p.x, p.y, position.z};
        const auto scale = place.find("scale");
        const float grow = scale != place.end() && scale->is_number() ? scale->get<float>() : 1.0f;
        o->transform().setLocalPosition(position);
        // The scale is a factor on the object's own: 2 with a factor of 1.5 gives 3.
        o->transform().setLocalScale({k.scale.x * grow, k.scale.y * grow, k.scale.z});
        glm::vec2 anchor;
        const bool anchored = pairIn(place, "anchor", anchor);
        // One anchor serves all the UI elements recorded for the object; without it each gets its
        // own back.
        for (auto& [ref, own] : k.anchors)
            if (br::UIElement* el = ref.get()) el->anchor = anchored ? anchor : own;
    }
    if (br::Camera* cam = camera_.get(); cam && keepCameraWidth) {
        const br::Engine& e = br::engine();
        const float aspect =
            static_cast<float>(e.screenWidth()) / static_cast<float>(std::max(e.screenHeight(), 1));
        cam->fieldOfView = fieldOfViewKeepingWidth(cameraFov_, aspect);
    }
}

BR_COMPONENT(PortraitLayout) {
    c.field("objects", &PortraitLayout::objects)
        .field("places", &PortraitLayout::places)
        .field("keepCameraWidth", &PortraitLayout::keepCameraWidth);
}
