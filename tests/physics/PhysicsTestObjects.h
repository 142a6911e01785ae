#pragma once
// Small builders for physics tests: bodies, static boxes and trigger volumes made in code.
#include <string>

#include "platform/core/Engine.h"

namespace phystest {

inline br::GameObject* staticBox(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false,
                                 br::GameObject* parent = nullptr) {
    br::GameObject* o = br::engine().createObject(name, parent);
    o->transform().setPosition(pos);
    auto* c = o->addComponent<br::BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    return o;
}

inline br::GameObject* ground(float size = 400.0f) {
    return staticBox("Ground", {0, -0.5f, 0}, {size, 1.0f, size});
}

inline br::GameObject* dynamicBox(const std::string& name, glm::vec3 pos, glm::vec3 size, float mass = 1.0f) {
    br::GameObject* o = staticBox(name, pos, size);
    auto* rb = o->addComponent<br::Rigidbody>();
    rb->mass = mass;
    return o;
}

// Runs fixed steps: 3 frames of 1/60 s make 2.5 steps, so step by 0.02 s frames.
inline void steps(br::Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.frame(br::Engine::kFixedStep);
}

}  // namespace phystest
