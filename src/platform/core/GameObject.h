#pragma once
// Scene objects: name, tag, own active flag, parent and children, a transform, and components.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Ref.h"

namespace br {

class Component;
class GameObject;
struct ClassInfo;
struct PendingChildren;

enum class Space { World, Self };

// Position, rotation and scale relative to the parent; world values are derived on demand and kept
// until the local values or anything up the parent chain change. Every write goes through a setter
// that counts real changes (a bit-identical value is none), so a kept value is checked by versions.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& v) { assign(localPosition_, v); }
    void setLocalRotation(const glm::quat& q) { assign(localRotation_, q); }
    void setLocalScale(const glm::vec3& v) { assign(localScale_, v); }

    // A number that changes whenever the world pose or scale may have changed (a new one each time
    // they are derived again): callers keep it beside what they derived from the world values.
    uint64_t worldVersion() const { return world().version; }

    // A watched transform (one that a system keeps values derived from for long, with everything
    // above it watched too) counts each change in one shared number, so the system can tell in a
    // single comparison that none of them changed. Parent links made or undone count as well.
    void watch() { watched_ = true; }
    static uint64_t watchedChanges() { return watchedChanges_; }

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    glm::mat4 localToWorld() const { return worldMatrix(); }
    glm::mat4 worldToLocal() const;

    glm::vec3 position() const;
    void setPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);
    // Product of the scales up the hierarchy (a "lossy" scale: ignores rotation shear).
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const { return rotation() * local; }

    void translate(const glm::vec3& delta, Space space = Space::Self);
    void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

private:
    friend class GameObject;
    // World values and the versions of the inputs they were computed from.
    struct World {
        const Transform* parent = nullptr;
        uint64_t localVersion = 0;   // the owner's local version they came from
        uint64_t parentVersion = 0;  // the parent's world version they came from
        uint64_t version = 0;        // unique per computation: tells children theirs is stale
        uint64_t checked = 0;        // the change count at which they were last found current
        glm::mat4 matrix{1.0f}, inverse{1.0f};
        glm::quat worldRotation{1, 0, 0, 0};
        glm::vec3 lossyScale{1.0f};
        glm::quat inverseRotation{1, 0, 0, 0};
        // Many ask only for the rotation or the scale: the matrices (and the inverse rotation,
        // which the children's rotations are set through) are made when first wanted.
        bool hasMatrix = false, hasInverse = false, hasInverseRotation = false;
    };
    const World& world() const {
        // Nothing in any hierarchy changed since this was last found current: no need to ask up the chain.
        if (world_ && world_->checked == changes_) return *world_;
        return refreshWorld();
    }
    const World& refreshWorld() const;
    const glm::mat4& worldMatrix() const;
    const glm::quat& inverseRotation() const;
    // Bit equality: 0 and -0 differ, so a write of -0 over 0 is a change.
    template <class T>
    void assign(T& field, const T& v) {
        if (std::memcmp(&field, &v, sizeof(T)) == 0) return;
        field = v;
        ++localVersion_;
        ++changes_;
        if (watched_) ++watchedChanges_;
    }
    // A parent link was made or undone somewhere: every kept world value must be checked again.
    static void hierarchyChanged() {
        ++changes_;
        ++watchedChanges_;
    }

    // Counts every change of a local value or a parent link in any hierarchy.
    static inline uint64_t changes_ = 1;
    static inline uint64_t watchedChanges_ = 1;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    uint64_t localVersion_ = 1;
    bool watched_ = false;
    GameObject& owner_;
    mutable std::unique_ptr<World> world_;  // made on first use: most objects are never asked
};

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    // Its delayed calls and sequences go on while the game is held (Engine::holdGameTime).
    bool runsWhileGameHeld = false;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating an object that becomes active in the hierarchy for the first time runs its
    // components' "when created" hook; deactivating stops the timed sequences below it.
    void setActive(bool active);

    GameObject* parent() const { return parent_; }
    // Children kept in a file of their own are built here when first asked for (see SceneLoader).
    const std::vector<std::shared_ptr<GameObject>>& children() const {
        if (pending_) buildPendingChildren();
        return children_;
    }
    GameObject* child(size_t i) const { return i < children().size() ? children_[i].get() : nullptr; }
    // Whether its children are still unbuilt in their file.
    bool childrenPending() const { return pending_ != nullptr; }
    GameObject* findChild(const std::string& childName) const;
    // "A/B/C" below this object.
    GameObject* findPath(const std::string& path) const;
    // Moves this object under `newParent` (nullptr: scene root); keeps the world pose when asked.
    void setParent(GameObject* newParent, bool keepWorldPose = true);
    std::string path() const;

    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    Component* addComponent(const std::string& className);
    template <class T>
    T* addComponent();
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    Component* getComponent(const std::string& className) const;

    bool persistent() const { return persistent_; }

private:
    friend class Engine;
    friend class Transform;
    friend class SceneLoader;
    void attachComponent(std::shared_ptr<Component> c, const ClassInfo& info);
    void refreshActive(bool parentActive);
    // Every change of the parent link goes here: kept world values depend on it.
    void linkParent(GameObject* p) {
        parent_ = p;
        Transform::hierarchyChanged();
    }
    void setPendingChildren(std::unique_ptr<PendingChildren> pending);
    void buildPendingChildren() const;

    Transform transform_{*this};
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when the object joins a live scene
    bool live_ = false;               // part of the running scene (creation hooks may run)
    bool persistent_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    std::unique_ptr<PendingChildren> pending_;
    // Kept as long as the object: the engine's lists may still name it after the children are built.
    std::shared_ptr<Component> childrenMarker_;
};

}  // namespace br

#include "platform/core/Component.h"

namespace br {
const std::string& classNameOf(const std::type_info& type);
// The component as a T, or nullptr. Whether a class is a T is asked of the language once per
// registered class (every component of a class has that class's type), not once per look-up.
template <class T>
T* componentAs(Component* c) {
    const int i = c->classIndex();
    if (i < 0) return dynamic_cast<T*>(c);
    static std::vector<signed char> isA;  // by class index: -1 not yet known, 0 no, 1 yes
    if (static_cast<size_t>(i) >= isA.size()) isA.resize(static_cast<size_t>(i) + 1, -1);
    signed char& known = isA[static_cast<size_t>(i)];
    if (known < 0) known = dynamic_cast<T*>(c) ? 1 : 0;
    return known ? static_cast<T*>(c) : nullptr;
}
template <class T>
T* GameObject::addComponent() {
    return static_cast<T*>(addComponent(classNameOf(typeid(T))));
}
inline bool Component::isActiveAndEnabled() const {
    return enabled && !destroyed_ && owner_ && owner_->activeInHierarchy();
}
template <class T>
T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = componentAs<T>(c.get()); t && !c->isDestroyed()) return t;
    return nullptr;
}
template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}
template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto& ch : children())
        if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (auto* t = componentAs<T>(c.get()); t && !c->isDestroyed()) out.push_back(t);
    for (auto& ch : children()) ch->getComponentsInChildren<T>(out, includeInactive);
}
}  // namespace br
