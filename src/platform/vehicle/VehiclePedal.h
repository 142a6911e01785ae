#pragma once
// An on-screen pedal of the bus: "gas", "brake" or "reverse", or a steering button: "left" or
// "right" (steers as the keys do while held). It sits on a UI element (an image or button rect) or
// a screen texture, and is held while any finger, or the pointer, is on it. Pressing a pedal (not
// a steering button) calls VehicleController::onPedalPressed first. A steering button also lights
// while its arrow key steers.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Render.h"

namespace br {

class VehicleController;

class VehiclePedal : public Component {
public:
    std::string role = "gas";
    Ref<VehicleController> vehicle;        // empty: the bus of the scene (tagged "Player")
    TextureHandle upTexture, downTexture;  // optional pictures for the two states

    bool held() const;
    bool steers() const { return role == "left" || role == "right"; }
    // The vehicle this pedal drives (its own field, or the scene's bus).
    VehicleController* target() const;

    void awake() override;
    void update() override;

    // Pedals that are alive right now, for the vehicles to read.
    static std::vector<VehiclePedal*> live();

private:
    bool hitBy(glm::vec2 screenPoint) const;
    void show(bool down);
    bool held_ = false;
    bool shown_ = false;      // showing its pressed picture
    uint64_t heldFrame_ = 0;  // the frame that last saw it held
    static inline std::vector<Ref<VehiclePedal>> all_;
};

}  // namespace br
