#pragma once
// The touch steering wheel: a square area in the lower left that turns with one finger and springs
// back to rest when released. Its picture is a separate scene element; when the wheel is given it,
// the touch area is where the picture is drawn, at every screen shape and after every resize.
// The control settings set how far it turns for full lock, how fast it returns and which side of
// the screen it is on; steering by buttons leaves it at rest, and steering by tilt turns it by the
// device's roll.
#include <glm/vec2.hpp>

#include "platform/input/Input.h"

#include "controls/ControlSettings.h"
#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/ui/Ui.h"

class steerworking : public br::Component {
public:
    // Degrees from rest; positive is counter-clockwise (a left turn).
    static inline float wheelAngle = 0;

    static constexpr float kMaximumAngle = 400.0f;  // at the usual full lock of 360 degrees
    static constexpr float kFreeSpeed = 350.0f;

    float maximumAngle = kMaximumAngle;  // degrees either way
    float wheelFreeSpeed = kFreeSpeed;   // degrees per second back to rest
    br::Rect wheelPosition;              // GUI coordinates (origin top left)
    glm::vec2 wheelCenter{0.0f};         // screen coordinates (origin bottom left)
    bool wheelBeingHeld = false;
    int touchId = -1;
    glm::vec2 touchPosition{0.0f};
    float wheelTempAngle = 0.0f;
    controlsettings::Settings settings;   // read from the store at start
    br::Ref<br::UIElement> wheelPicture;  // none: the area is a share of the screen's width

    static float GetAngle() { return wheelAngle; }
    // Unsigned angle, 0 to 180 degrees, between straight up and the point seen from the centre.
    float fingerAngle(glm::vec2 screenPoint) const;

    void start() override;
    void update() override;
    // Reads the control settings again (after the settings page changed them).
    void applySettings();

private:
    // The touch area and its centre for the screen as it is now.
    void placeArea();
    bool tiltSteering(const br::Input& in) const;
};
