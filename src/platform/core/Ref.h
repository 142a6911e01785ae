#pragma once
// Weak handles: every reference the game holds to an object, component or asset-bound scene
// element goes through Ref<T>. Once the object is destroyed (a scene change destroys the old
// scene's objects) the handle reads empty, so nothing in the game can reach freed memory.
#include <memory>
#include <string>

namespace br {

void log(const std::string& text);
// Logs "empty reference: WHAT"; out of line so that no caller inlines the string building.
void logEmptyReference(const char* what);

// Common base of everything a Ref can point to (game objects and components).
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    bool isDestroyed() const { return destroyed_; }

protected:
    friend class Engine;
    friend class GameObject;
    bool destroyed_ = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            auto shared = std::static_pointer_cast<Object>(p->shared_from_this());
            base_ = shared.get();
            ptr_ = shared;
            raw_ = p;
        }
    }
    Ref(const std::shared_ptr<T>& p)
        : ptr_(std::static_pointer_cast<Object>(p)),
          base_(std::static_pointer_cast<Object>(p).get()),
          raw_(p.get()) {}

    // The live object, or nullptr once it is gone. Destruction only happens between frames or at an
    // explicit destroy, so the pointer stays valid for the rest of the caller's operation.
    T* get() const {
        // Everything runs on the main thread, so "not expired" means alive until the caller returns.
        if (!raw_ || ptr_.expired() || base_->isDestroyed()) return nullptr;
        return raw_;
    }
    // As get(), but logs a line naming the use when the handle is empty.
    T* use(const char* what) const {
        T* p = get();
        if (!p) logEmptyReference(what);
        return p;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() {
        ptr_.reset();
        base_ = nullptr;
        raw_ = nullptr;
    }

private:
    std::weak_ptr<Object> ptr_;
    Object* base_ = nullptr;
    T* raw_ = nullptr;  // valid only while ptr_ is alive and not destroyed
};

}  // namespace br
