/*
 * Moves the camera by mouse drags, one button each for turning, panning and zooming, at a rate set
 * by the distance from the press point.
 */
#include "controls/MoveCamera.h"

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

void MoveCamera::update() {
    const br::Input& in = br::engine().input();
    const glm::vec3 mouse{in.mousePosition, 0.0f};
    bool* drags[] = {&isRotating, &isPanning, &isZooming};
    for (int b = 0; b < 3; ++b) {
        if (in.pointerDown(b)) {
            *drags[b] = true;
            // All three drags share this origin, so pressing a second button restarts the travel
            // of the first.
            mouseOrigin = mouse;
        }
        if (in.pointerUp(b)) *drags[b] = false;
    }
    // Travel in viewport units from where the drag began: holding still keeps the camera moving.
    const glm::vec3 d{(mouse.x - mouseOrigin.x) / static_cast<float>(br::engine().screenWidth()),
                      (mouse.y - mouseOrigin.y) / static_cast<float>(br::engine().screenHeight()), 0.0f};
    br::Transform& t = transform();
    if (isRotating) {
        // Pitch uses the camera's own right axis and yaw the world's vertical, which keeps the
        // horizon level. On a 1280-pixel-wide screen, 128 pixels of sideways travel yaws by 0.1 *
        // turnSpeed per update.
        t.rotateAround(t.position(), t.right(), -d.y * turnSpeed);
        t.rotateAround(t.position(), {0, 1, 0}, d.x * turnSpeed);
    }
    if (isPanning) t.translate({d.x * panSpeed, d.y * panSpeed, 0.0f}, br::Space::Self);
    if (isZooming) t.translate(t.forward() * (d.y * zoomSpeed), br::Space::World);
}

BR_COMPONENT(MoveCamera) {
    c.field("turnSpeed", &MoveCamera::turnSpeed)
        .field("panSpeed", &MoveCamera::panSpeed)
        .field("zoomSpeed", &MoveCamera::zoomSpeed);
}
