#pragma once
// Components: the game's behaviours, called by the engine at fixed moments (see Engine.h for the
// frame order). A component class registers its fields and operations once (Registry.h), so that
// scene files can set fields, buttons and delayed calls can name operations, and the snapshot can
// list shared values.
#include <string>

#include <glm/vec3.hpp>

#include "platform/core/Ref.h"

namespace br {

class GameObject;
class Transform;
class Gui;
class Collider;
struct ClassInfo;
class Sequence;

// What a solid collider's "collision begin" reports about the other body.
struct Collision {
    GameObject* other = nullptr;  // the other collider's object
    std::string otherName;
    std::string otherTag;
    GameObject* otherBody = nullptr;  // object that owns the other rigid body (may equal `other`)
    glm::vec3 point{0.0f};
    glm::vec3 relativeVelocity{0.0f};
};

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const ClassInfo& classInfo() const { return *info_; }
    const std::string& className() const;

    // A disabled component gets no every-frame, fixed-step, after-frame or GUI calls.
    bool enabled = true;
    bool isActiveAndEnabled() const;

    // Hooks, in the order the engine calls them within a frame (see Engine.h).
    virtual void awake() {}        // when created: the object is first active in the hierarchy
    virtual void start() {}        // first frame: once, before the first update()
    virtual void fixedUpdate() {}  // each fixed step of 0.02 s of game time
    virtual void update() {}       // every frame
    virtual void lateUpdate() {}   // after every frame's updates, delayed calls and tweens
    virtual void onGUI(Gui&) {}    // every GUI pass
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onDestroy() {}

    // Delayed calls of this component's registered operations, on game time.
    void invoke(const std::string& operation, double delaySeconds);
    void cancelInvoke(const std::string& operation);
    void cancelInvoke();
    bool isInvoking(const std::string& operation) const;
    // Runs a timed sequence owned by this component; it stops when the object is deactivated.
    void startSequence(Sequence sequence);
    void stopSequences();
    // Calls a registered operation by name; false (with a log line) when there is none.
    bool call(const std::string& operation, const std::string& argument = "");

    template <class T>
    T* getComponent() const;

    bool started() const { return started_; }
    // Its class's place in the registry, -1 outside it (see GameObject::getComponent).
    int classIndex() const { return classIndex_; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    const ClassInfo* info_ = nullptr;
    int classIndex_ = -1;
    bool awoken_ = false;
    bool started_ = false;
};

}  // namespace br
