#include "platform/window/TiltSensor.h"

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace br {

namespace {
constexpr double kDegrees = 180.0 / 3.14159265358979323846;
}

float screenRollDegrees(double beta, double gamma, int screenAngle) {
    if (!std::isfinite(beta) || !std::isfinite(gamma)) return 0.0f;
    const double b = beta / kDegrees, g = gamma / kDegrees;
    // Gravity in the device's frame (x right, y up the natural screen, z out of it) for the
    // browser's Z-X'-Y'' angles; alpha turns about the vertical and leaves it alone.
    const double gx = std::cos(b) * std::sin(g), gy = -std::sin(b);
    // The screen's right in the device's frame, for content turned by the orientation angle.
    const double a = static_cast<double>(((screenAngle % 360) + 360) % 360) / kDegrees;
    const double right = gx * std::cos(a) - gy * std::sin(a);
    return static_cast<float>(std::asin(std::clamp(right, -1.0, 1.0)) * kDegrees);
}

#ifdef __EMSCRIPTEN__
namespace {
EM_BOOL onOrientation(int, const EmscriptenDeviceOrientationEvent* e, void* user) {
    auto* queue = static_cast<InputQueue*>(user);
    // A browser without a sensor sends nothing, or one event of empty (zero) angles.
    static bool seen = false;
    seen = seen || e->alpha != 0 || e->beta != 0 || e->gamma != 0;
    if (!seen) return EM_FALSE;
    const int angle = EM_ASM_INT({
        const o = screen.orientation;
        return o && typeof o.angle == 'number' ? o.angle : (window.orientation || 0);
    });
    queue->setTilt(true, screenRollDegrees(e->beta, e->gamma, angle));
    return EM_FALSE;
}
}  // namespace

void listenForTilt(InputQueue& queue) {
    emscripten_set_deviceorientation_callback(&queue, EM_FALSE, onOrientation);
}
#else
void listenForTilt(InputQueue&) {}
#endif

}  // namespace br
