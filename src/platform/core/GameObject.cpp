/*
 * Derives world poses from local ones on demand, and keeps the object tree, active flags and
 * component lists in step with the engine. Cached world values carry version numbers that are
 * compared up the parent chain, so only stale ones are computed again. World setters convert
 * through the parent and store local values, whose setters count the change; relinking an object
 * raises the same count. Once an object is live, changes to its effective activity, parent or
 * components are also reported to the current Engine, if there is one.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/scene/SceneLoader.h"

namespace br {

// --- Transform ---

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

namespace {
// Shared by all transforms and raised before use, so the first version is 1 and 0 can mean "never
// computed".
uint64_t nextWorldVersion = 0;
}  // namespace

// Brings the parent up to date first, recursing to the root, then compares the stored inputs. If a
// parent goes from version 7 to 12, a child that kept parentVersion 7 is computed again and gets a
// new version, which its own children then notice.
const Transform::World& Transform::refreshWorld() const {
    const Transform* p = parent();
    const World* pw = p ? &p->world() : nullptr;
    if (!world_) world_ = std::make_unique<World>();
    World& w = *world_;
    // Set even when the values turn out to be current, so world() can skip the walk until the next
    // change anywhere.
    w.checked = changes_;
    if (w.version != 0 && w.localVersion == localVersion_ && w.parent == p &&
        (!pw || w.parentVersion == pw->version))
        return w;
    w.parent = p;
    w.localVersion = localVersion_;
    w.parentVersion = pw ? pw->version : 0;
    w.version = ++nextWorldVersion;
    w.worldRotation = pw ? pw->worldRotation * localRotation_ : localRotation_;
    w.lossyScale = pw ? pw->lossyScale * localScale_ : localScale_;
    // Only the flags are cleared; the matrices and the inverse rotation are made again when asked
    // for.
    w.hasMatrix = false;
    w.hasInverse = false;
    w.hasInverseRotation = false;
    return w;
}

// The world rotation kept is the one rotation() gives (the same product of the same values).
const glm::quat& Transform::inverseRotation() const {
    const World& w = world();
    if (!w.hasInverseRotation) {
        world_->inverseRotation = glm::inverse(w.worldRotation);
        world_->hasInverseRotation = true;
    }
    return w.inverseRotation;
}

// The world values just found current were made from the local values as they are now and from
// the parent's current world values: the matrix made now is the one they stand for.
const glm::mat4& Transform::worldMatrix() const {
    const World& w = world();
    if (!w.hasMatrix) {
        // Scale applies first, then rotation, then translation, so the local position is not
        // affected by the object's own scale.
        const glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
        world_->matrix = w.parent ? w.parent->worldMatrix() * m : m;
        world_->hasMatrix = true;
    }
    return w.matrix;
}

glm::mat4 Transform::worldToLocal() const {
    const World& w = world();
    if (!w.hasInverse) {
        world_->inverse = glm::inverse(worldMatrix());
        world_->hasInverse = true;
    }
    return w.inverse;
}

// Needs only the parent's matrix, so asking for a position does not make this object's own cached
// values.
glm::vec3 Transform::position() const {
    if (Transform* p = parent()) return p->transformPoint(localPosition_);
    return localPosition_;
}

void Transform::setPosition(const glm::vec3& pos) {
    // With an unrotated parent at (10,0,0) scaled by 2, world (14,0,0) becomes local (2,0,0).
    if (Transform* p = parent())
        setLocalPosition(p->inverseTransformPoint(pos));
    else
        setLocalPosition(pos);
}

glm::quat Transform::rotation() const {
    if (Transform* p = parent()) return p->world().worldRotation * localRotation_;
    return localRotation_;
}

void Transform::setRotation(const glm::quat& q) {
    // World rotation is parent * local, so the local one is inverse(parent) * q. Normalizing keeps
    // rounding errors from building up over repeated writes.
    if (Transform* p = parent())
        setLocalRotation(glm::normalize(p->inverseRotation() * q));
    else
        setLocalRotation(glm::normalize(q));
}

glm::vec3 Transform::eulerAngles() const {
    return quatToEuler(rotation());
}
void Transform::setEulerAngles(const glm::vec3& d) {
    setRotation(eulerToQuat(d));
}
glm::vec3 Transform::localEulerAngles() const {
    return quatToEuler(localRotation_);
}
void Transform::setLocalEulerAngles(const glm::vec3& d) {
    setLocalRotation(eulerToQuat(d));
}

glm::vec3 Transform::lossyScale() const {
    if (Transform* p = parent()) return p->world().lossyScale * localScale_;
    return localScale_;
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(worldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

void Transform::translate(const glm::vec3& delta, Space space) {
    // A Self delta is turned by the rotation but not scaled: facing 90 degrees about Y, (0,0,1)
    // moves the object by (1,0,0) in world units.
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const glm::vec3& euler, Space space) {
    const glm::quat q = eulerToQuat(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(glm::normalize(localRotation_ * q));
    else
        setRotation(q * rotation());
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    // An axis of almost no length cannot be normalized, so nothing moves.
    if (glm::length(axis) < 1e-9f) return;
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Turns the offset from the point: 90 degrees about Y around (1,0,0) takes (3,0,0) to
    // (1,0,-2).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    setRotation(lookRotation(dir, worldUp));
}

// --- GameObject ---

const std::string& classNameOf(const std::type_info& type) {
    const ClassInfo* info = Registry::instance().find(std::type_index(type));
    static const std::string none;
    return info ? info->name : none;
}

GameObject::GameObject(std::string n) : name(std::move(n)) {}
// A new object may take this one's address: world values kept under it as a parent are checked again.
GameObject::~GameObject() {
    Transform::hierarchyChanged();
}

namespace {
class PendingChildrenMarker : public Component {};
}  // namespace

const ClassInfo& pendingChildrenClass() {
    static const ClassInfo info = [] {
        ClassInfo i;
        i.name = "(children not yet built)";
        i.hooks = 0;
        return i;
    }();
    return info;
}

// The marker is made once and reused on later calls. It is linked by hand, not through
// attachComponent, so it stays out of components_ and the engine gets no componentAttached for it.
void GameObject::setPendingChildren(std::unique_ptr<PendingChildren> pending) {
    if (!childrenMarker_) {
        childrenMarker_ = std::make_shared<PendingChildrenMarker>();
        childrenMarker_->owner_ = this;
        childrenMarker_->info_ = &pendingChildrenClass();
    }
    pending_ = std::move(pending);
}

void GameObject::buildPendingChildren() const {
    SceneLoader::buildPendingChildren(const_cast<GameObject&>(*this));
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Before the object is live only its own flag is recorded.
    if (!live_) return;
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    const bool was = activeInHierarchy_;
    refreshActive(parentActive);
    if (Engine* e = Engine::current()) {
        if (!was && activeInHierarchy_) e->objectBecameLive(*this);
        if (was && !activeInHierarchy_) e->objectsDeactivated();
    }
}

void GameObject::refreshActive(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    // In a running scene what is active is built; a scene being started builds its active pending
    // children as their turn to wake comes (Engine::objectBecameLive).
    if (pending_ && activeInHierarchy_ && live_) buildPendingChildren();
    // Runs after the build above so that new children are visited too. It reads children_
    // directly, because children() would build those still pending under inactive objects.
    for (auto& c : children_) c->refreshActive(activeInHierarchy_);
}

GameObject* GameObject::findChild(const std::string& n) const {
    for (auto& c : children())
        if (c->name == n && !c->isDestroyed()) return c.get();
    return nullptr;
}

// Empty parts are skipped, so "/A//B/" finds the same object as "A/B", and an empty path gives
// this object. The first part not found ends the walk with nullptr.
GameObject* GameObject::findPath(const std::string& path) const {
    const GameObject* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) cur = cur->findChild(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<GameObject*>(cur);
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose must be read before the link changes, since afterwards it would be derived
    // from the new parent.
    const glm::vec3 pos = transform_.position();
    const glm::quat rot = transform_.rotation();
    const glm::vec3 scale = transform_.lossyScale();
    // Holds the object alive while it is in no list: the old parent's entry may be its last owner.
    std::shared_ptr<GameObject> self = std::static_pointer_cast<GameObject>(shared_from_this());
    Engine* e = Engine::current();
    if (parent_) {
        std::erase(parent_->children_, self);
    } else if (e) {
        e->detachRoot(self);
    }
    linkParent(newParent);
    if (newParent)
        newParent->children_.push_back(self);
    else if (e && live_)
        e->attachRoot(self);
    if (keepWorldPose) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        const glm::vec3 ps = newParent ? newParent->transform_.lossyScale() : glm::vec3(1.0f);
        // Works per axis: world scale 6 under a parent scale of -2 gives 6 / 2 * -1 = -3. The
        // lower bound avoids dividing by zero; a parent scale of 0 gives 0.
        transform_.setLocalScale(scale / glm::max(glm::abs(ps), glm::vec3(1e-6f)) * glm::sign(ps));
    }
    const bool was = activeInHierarchy_;
    // With no new parent the object keeps its own live state, so moving an unstarted object to the
    // root does not start it.
    const bool parentLive = newParent ? newParent->live_ : live_;
    if (e && live_) e->structureChanged();
    refreshActive(newParent ? newParent->activeInHierarchy_ : true);
    if (e && parentLive) {
        // An object joining a live parent for the first time is reported even if inactive; one
        // already live only when it has just become active.
        if (!live_ || (!was && activeInHierarchy_))
            e->objectBecameLive(*this);
        else if (was && !activeInHierarchy_)
            e->objectsDeactivated();
    }
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name : "/" + name;
}

Component* GameObject::addComponent(const std::string& className) {
    const ClassInfo* info = Registry::instance().find(className);
    if (!info) {
        log("no component class named " + className);
        return nullptr;
    }
    auto c = info->create();
    Component* raw = c.get();
    attachComponent(std::move(c), *info);
    return raw;
}

// The owner and class are set before the engine is told, so it receives a fully linked component.
void GameObject::attachComponent(std::shared_ptr<Component> c, const ClassInfo& info) {
    c->owner_ = this;
    c->info_ = &info;
    c->classIndex_ = info.index;
    components_.push_back(c);
    if (live_)
        if (Engine* e = Engine::current()) e->componentAttached(*c);
}

Component* GameObject::getComponent(const std::string& className) const {
    const ClassInfo* info = Registry::instance().find(className);
    if (!info) return nullptr;
    for (auto& c : components_) {
        const Component& comp = *c;
        // Matches the exact class, so a base class name does not find a derived component, unlike
        // the template look-up. The type test also accepts a component attached with a different
        // ClassInfo.
        if (!comp.isDestroyed() && comp.info_ &&
            (comp.info_ == info || std::type_index(typeid(comp)) == info->type))
            return c.get();
    }
    return nullptr;
}

}  // namespace br
