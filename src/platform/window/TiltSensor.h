#pragma once
// The device's tilt in a browser: the orientation sensor's angles, as the player holds the screen
// (portrait or landscape), fed to the input queue as a roll.
#include "platform/input/Input.h"

namespace br {

// Roll in degrees, positive when the screen's right edge is lower, from an orientation event's
// beta and gamma (degrees, as the browser gives them) and the screen's orientation angle (degrees
// the content is turned from the device's natural orientation: 0, 90, 180 or 270). Gravity is
// taken into the screen's frame, so the roll reads the same held upright or lying flat.
float screenRollDegrees(double beta, double gamma, int screenAngle);

// Starts listening to the browser's orientation events (nothing outside a browser).
void listenForTilt(InputQueue& queue);

}  // namespace br
