/*
 * Switches off the object's mesh renderer at start; an object without one is left alone.
 */
#include "level/WayPointRendereroff.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/render/Render.h"

void WayPointRendereroff::start() {
    if (auto* renderer = gameObject().getComponent<br::MeshRenderer>()) renderer->enabled = false;
}

BR_COMPONENT(WayPointRendereroff) {}
