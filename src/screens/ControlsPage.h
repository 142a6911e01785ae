#pragma once
// The control settings page: steering (wheel, buttons, or tilt where the device has the sensor),
// how far the wheel turns for full lock, how fast it returns, the side of the pedals and the
// ghost, whether the camera shakes at a crash, the rule a bus stop is served by, the picture's quality
// (how sharp the 3D scene is drawn) and vibration. It opens over the menu, or over the level's pause page
// (`returnTo`, hidden meanwhile and shown again by Back; the game stays paused). Every row is two arrow
// buttons around its value; keys and a game controller move a focus over the rows (Up/Down or the d-pad),
// change the focused one (Left/Right, Enter or A) and go back (Escape or B).
#include <string>

#include "controls/ControlSettings.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class ControlsPage : public br::Component {
public:
    br::Ref<br::GameObject> returnTo;  // the page this one opens over; none on the menu
    int layer = 2;                     // over the pause page

    void start() override;
    void update() override;

    void Open();
    void Back();
    // "ROW+" or "ROW-": the next or previous value of a row (Steering, Lock, Return, Pedals, Ghost,
    // Shake, Stops, Quality, Haptics).
    void Change(std::string rowAndStep);

    bool shown() const;
    // The shown page's Back, as if pressed; false when no page is shown.
    static bool closeShownPage();

    // Rows top to bottom; the last focus is the Back button.
    enum Row { Steering, Lock, Return, Pedals, Ghost, Shake, Stops, Quality, Haptics, kRows };
    int focus() const { return focus_; }
    const controlsettings::Settings& settings() const { return settings_; }

private:
    void build();
    void step(int row, int by);
    void refresh();
    br::Ref<br::GameObject> page_;
    controlsettings::Settings settings_;
    std::string quality_;  // the picture's "Quality" choice
    bool haptics_ = true;  // vibration and rumble
    int focus_ = 0;
};
