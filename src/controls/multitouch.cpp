#include "controls/multitouch.h"

#include "controls/ControlsActivate.h"
#include "controls/GuiTextureSizing.h"
#include "level/JControlledCar.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/vehicle/VehicleController.h"

namespace {
constexpr glm::vec4 kRestTint{0.4f, 0.4f, 0.4f, 0.4f};
constexpr glm::vec4 kPressedTint{0.2f, 0.2f, 0.2f, 0.2f};

// The scene references may be unset, so the helpers accept null and do nothing.
void show(br::ScreenTexture* t, const br::TextureHandle& picture) {
    if (t) t->texture = picture;
}
void tint(br::ScreenTexture* t, const glm::vec4& c) {
    if (t) t->color = c;
}
}  // namespace

bool multitouch::keyReversing() {
    const JControlledCar* bus = JControlledCar::mee.get();
    const auto* vehicle = bus ? bus->getComponent<br::VehicleController>() : nullptr;
    return vehicle && vehicle->keyReversing();
}

void multitouch::GuiTextureSizer(br::ScreenTexture& texture) const {
    guisizing::sizeToScreen(texture);
}

void multitouch::start() {
    layOut();
}

void multitouch::layOut() {
    for (auto* t : {GDrivee.get(), Gbrake.get(), GReverse.get()})
        if (t) GuiTextureSizer(*t);
}

void multitouch::update() {
    br::ScreenTexture* drive = GDrivee.get();
    br::ScreenTexture* brake = Gbrake.get();
    br::ScreenTexture* reverse = GReverse.get();
    // Every frame: the pedals follow a turned screen and the left-handed mirror at once, and a
    // touch is tested against where they are drawn now.
    layOut();

    show(reverse, ReverseUp);
    Is_Reverse = false;
    show(drive, AccelUp);
    accelG = false;
    show(brake, BreakUp);
    deAccelG = false;
    tint(drive, kRestTint);
    tint(reverse, kRestTint);

    br::Input& in = br::engine().input();
    in.multiTouchEnabled = true;
    // Hidden pedals (the panel is away while the bus is held) are pressed by nothing.
    if (!ControlsActivate::panelShown()) return;
    // Every listed touch counts, whatever its phase: a finger lifted this frame still holds its pedal.
    for (const br::Touch& touch : in.touches) {
        if (drive && drive->hitTest(touch.position)) {
            show(drive, AccelDown);
            tint(drive, kPressedTint);
            accelG = true;
            if (!goForward) Is_Reverse = true;
        }
        if (reverse && reverse->hitTest(touch.position)) {
            show(reverse, BreakDown);
            tint(reverse, kPressedTint);
            accelG = false;
            Is_Reverse = false;
            deAccelG = true;
        }
    }
    if (in.key(br::Key::Up)) accelG = true;
    if (in.key(br::Key::Down)) {
        accelG = true;
        Is_Reverse = true;
    }
    // The keys light the pedal they work: Up the accelerator; Down the brake while the bus still
    // rolls forward, and the reverse pedal once it stood and backs.
    if (in.key(br::Key::Up) || in.key(br::Key::W)) {
        show(drive, AccelDown);
        tint(drive, kPressedTint);
    }
    if (in.key(br::Key::Down) || in.key(br::Key::S)) {
        if (keyReversing()) {
            show(brake, ReverseDown);
        } else {
            show(reverse, BreakDown);
            tint(reverse, kPressedTint);
        }
    }
}

BR_COMPONENT(multitouch) {
    c.shared("accelG", &multitouch::accelG)
        .shared("deAccelG", &multitouch::deAccelG)
        .shared("Is_Reverse", &multitouch::Is_Reverse)
        .shared("goForward", &multitouch::goForward)
        .field("GDrivee", &multitouch::GDrivee)
        .field("Gbrake", &multitouch::Gbrake)
        .field("GReverse", &multitouch::GReverse)
        .field("AccelUp", &multitouch::AccelUp)
        .field("AccelDown", &multitouch::AccelDown)
        .field("BreakUp", &multitouch::BreakUp)
        .field("BreakDown", &multitouch::BreakDown)
        .field("ReverseUp", &multitouch::ReverseUp)
        .field("ReverseDown", &multitouch::ReverseDown);
}
