/*
 * Switches off the object's mesh renderer once at start, and does nothing when there is none.
 */
#include "level/WayPointRendereroff.h"

#include "platform/GameObject.h"
#include "platform/Registry.h"
#include "platform/Render.h"

void WayPointRendereroff::start() {
    if (auto* renderer = gameObject().getComponent<br::MeshRenderer>()) renderer->enabled = false;
}

BR_COMPONENT(WayPointRendereroff) {}
