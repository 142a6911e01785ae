#pragma once
// Scene objects: name, tag, own active flag, parent and children, a transform, and components.
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Ref.h"

namespace br {

class Component;
class GameObject;
struct ClassInfo;
struct PendingChildren;

enum class Space { World, Self };

// Position, rotation and scale relative to the parent; world values are derived on demand and kept
// until the local values or anything up the parent chain change (the fields are written directly
// all over the game, so the cache checks them instead of relying on setters).
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1, 0, 0, 0};
    glm::vec3 localScale{1.0f};

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    glm::mat4 localToWorld() const { return world().matrix; }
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
    // World values and the inputs they were computed from.
    struct World {
        glm::vec3 position{0.0f}, scale{1.0f};
        glm::quat rotation{1, 0, 0, 0};
        const Transform* parent = nullptr;
        uint64_t parentVersion = 0;
        uint64_t version = 0;  // unique per computation: tells children theirs is stale
        glm::mat4 matrix{1.0f}, inverse{1.0f};
        glm::quat worldRotation{1, 0, 0, 0};
        glm::vec3 lossyScale{1.0f};
        bool hasInverse = false;
    };
    const World& world() const;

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

#include "platform/Component.h"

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
