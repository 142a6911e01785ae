#pragma once
// The tweening facility: animates an object's position, local position, rotation, scale or tint
// alpha to (or from) a target over game time, after a delay, with an easing curve, in world or
// local space, optionally calling an operation by name when done. Defaults: 1 s, no delay,
// ease-out exponential.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "platform/time/Easing.h"

namespace br {

class GameObject;
class Component;

enum class TweenKind { Position, LocalPosition, Rotation, Scale, Alpha };

// Axes left unset keep their current value.
struct TweenAxes {
    std::optional<float> x, y, z;
};

struct TweenArgs {
    double time = 1.0;
    double delay = 0.0;
    Ease ease = kDefaultEase;
    bool local = false;  // rotation and position: local space instead of world space
    // Runs on unscaled time, so that it plays while the game is paused (a pause page opening).
    bool unscaledTime = false;
    Ref<Component> onCompleteTarget;
    std::string onComplete;  // operation of onCompleteTarget, called when the tween ends
};

class Tweens {
public:
    // To: animates from the value at the end of the delay to the given axes.
    void to(GameObject& obj, TweenKind kind, const TweenAxes& target, const TweenArgs& args = {});
    // From: sets the given axes at once, then animates back to the value the object had.
    void from(GameObject& obj, TweenKind kind, const TweenAxes& start, const TweenArgs& args = {});
    // Scale-from: width and height scale set to `value` at once, then grows back to the scale the
    // object had; depth scale is left alone.
    void scaleFrom(GameObject& obj, float value, const TweenArgs& args = {}) {
        from(obj, TweenKind::Scale, {value, value, std::nullopt}, args);
    }
    void alphaTo(GameObject& obj, float alpha, const TweenArgs& args = {}) {
        to(obj, TweenKind::Alpha, {alpha, std::nullopt, std::nullopt}, args);
    }

    void stop(const GameObject& obj);
    void update(double deltaGameTime, double deltaUnscaledTime);
    void clear() { tweens_.clear(); }
    size_t size() const { return tweens_.size(); }
    bool running(const GameObject& obj) const;

private:
    struct Active {
        Ref<GameObject> object;
        TweenKind kind;
        TweenAxes target;
        TweenArgs args;
        double elapsed = 0;  // game time since creation
        bool begun = false;
        glm::vec3 startValue{0}, endValue{0};
        bool fromTween = false;
    };
    static glm::vec3 read(GameObject& obj, TweenKind kind, bool local);
    static void write(GameObject& obj, TweenKind kind, bool local, const glm::vec3& v);
    static glm::vec3 withAxes(glm::vec3 base, const TweenAxes& a);
    std::vector<Active> tweens_;
};

// Sets the alpha of every tintable visual on the object (screen texture, UI image, UI text).
void setObjectAlpha(GameObject& obj, float alpha);
float objectAlpha(GameObject& obj);

}  // namespace br
