#pragma once
// The few things the game does to a bus's rigid body: the drag that holds or releases it and the
// kinematic flag. Every writer goes through here, so an absent bus or body simply does nothing.
#include "platform/core/GameObject.h"
#include "platform/motion/Physics.h"

namespace busbody {

// The rigid body on the object or, failing that, the nearest one above it.
br::Rigidbody* rigidbodyOf(br::GameObject* object);
void setDrag(br::GameObject* bus, float drag);
void setKinematic(br::GameObject* bus, bool kinematic);

// The bus's solid body as a trigger or a contact meets it: the bus object itself ("Player"), or
// its body box on a child tagged "mainBus". The bus's small parking triggers are not its body.
bool isBusBody(const br::Collider& collider);
bool isBusBody(const br::Collision& collision);

}  // namespace busbody
