#include "platform/vehicle/VehiclePedal.h"

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/vehicle/VehicleController.h"

namespace br {

void VehiclePedal::awake() {
    std::erase_if(all_, [](const Ref<VehiclePedal>& p) { return !p.get(); });
    all_.emplace_back(this);
}

std::vector<VehiclePedal*> VehiclePedal::live() {
    std::vector<VehiclePedal*> out;
    for (auto& r : all_)
        if (VehiclePedal* p = r.get()) out.push_back(p);
    return out;
}

VehicleController* VehiclePedal::target() const {
    if (VehicleController* v = vehicle.get()) return v;
    // The bus is spawned at run time, so a pedal of the level's control panel finds it by its tag.
    if (GameObject* bus = engine().findWithTag("Player"))
        if (auto* v = bus->getComponent<VehicleController>()) return v;
    return engine().findComponent<VehicleController>();
}

bool VehiclePedal::held() const {
    // A pedal that was hidden (the control panel goes away at a bus stop) is not held.
    return held_ && isActiveAndEnabled() && heldFrame_ + 1 >= engine().frameCount();
}

bool VehiclePedal::hitBy(glm::vec2 p) const {
    if (auto* ui = getComponent<UIElement>()) return ui->hitTest(p);
    if (auto* st = getComponent<ScreenTexture>()) return st->hitTest(p);
    return false;
}

void VehiclePedal::show(bool down) {
    const TextureHandle& t = down ? downTexture : upTexture;
    if (!t) return;
    if (auto* img = getComponent<UIImage>())
        img->texture = t;
    else if (auto* btn = getComponent<UIButton>())
        btn->texture = t;
    else if (auto* st = getComponent<ScreenTexture>())
        st->texture = t;
}

void VehiclePedal::update() {
    const Input& in = engine().input();
    bool now = false;
    for (const Touch& t : in.touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled && hitBy(t.position)) now = true;
    if (in.pointerHeld(0) && hitBy(in.mousePosition)) now = true;
    if (now && !held_ && !steers() && VehicleController::inputAllowed() && VehicleController::onPedalPressed)
        VehicleController::onPedalPressed();
    // The keys steer by themselves; the button only shows what they do.
    const bool keyed = role == "left"    ? in.key(Key::Left) || in.key(Key::A)
                       : role == "right" ? in.key(Key::Right) || in.key(Key::D)
                                         : false;
    if ((now || keyed) != shown_) show(now || keyed);
    shown_ = now || keyed;
    held_ = now;
    heldFrame_ = engine().frameCount();
}

BR_COMPONENT(VehiclePedal) {
    c.field("role", &VehiclePedal::role)
        .field("vehicle", &VehiclePedal::vehicle)
        .field("upTexture", &VehiclePedal::upTexture)
        .field("downTexture", &VehiclePedal::downTexture);
}

}  // namespace br
