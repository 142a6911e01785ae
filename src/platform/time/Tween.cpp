/*
 * Keeps a list of running tweens and, on each update, moves their objects along an easing curve.
 * Starting a tween appends an entry; update then advances its clock, waits out the delay, computes
 * a value between start and end and writes it to the transform or the tint. Values of every kind
 * travel as a vec3, so one loop serves them all, with alpha held in x. Finished entries are
 * dropped before their completion operations run. The functions at the end read and set alpha
 * across the visuals that have a tint.
 */
#include "platform/time/Tween.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/ui/Ui.h"

namespace br {

glm::vec3 Tweens::withAxes(glm::vec3 base, const TweenAxes& a) {
    if (a.x) base.x = *a.x;
    if (a.y) base.y = *a.y;
    if (a.z) base.z = *a.z;
    return base;
}

// Local matters for Position and Rotation only; LocalPosition, Scale and Alpha ignore it. It must
// pick the same space as write, or a tween would jump on its first step.
glm::vec3 Tweens::read(GameObject& obj, TweenKind kind, bool local) {
    Transform& t = obj.transform();
    switch (kind) {
        case TweenKind::Position:
            return local ? t.localPosition() : t.position();
        case TweenKind::LocalPosition:
            return t.localPosition();
        case TweenKind::Rotation:
            return local ? t.localEulerAngles() : t.eulerAngles();
        case TweenKind::Scale:
            return t.localScale();
        case TweenKind::Alpha:
            return glm::vec3(objectAlpha(obj), 0, 0);
    }
    return {};
}

void Tweens::write(GameObject& obj, TweenKind kind, bool local, const glm::vec3& v) {
    Transform& t = obj.transform();
    switch (kind) {
        case TweenKind::Position:
            if (local)
                t.setLocalPosition(v);
            else
                t.setPosition(v);
            break;
        case TweenKind::LocalPosition:
            t.setLocalPosition(v);
            break;
        case TweenKind::Rotation:
            if (local)
                t.setLocalEulerAngles(v);
            else
                t.setEulerAngles(v);
            break;
        case TweenKind::Scale:
            t.setLocalScale(v);
            break;
        case TweenKind::Alpha:
            setObjectAlpha(obj, v.x);
            break;
    }
}

// Nothing is read yet: update takes the start value once the delay is over. Tweens already running
// on the object stay, and where two drive the same kind, the later one in the list writes last.
void Tweens::to(GameObject& obj, TweenKind kind, const TweenAxes& target, const TweenArgs& args) {
    Active a{&obj, kind, target, args};
    tweens_.push_back(std::move(a));
}

void Tweens::from(GameObject& obj, TweenKind kind, const TweenAxes& start, const TweenArgs& args) {
    Active a{&obj, kind, {}, args};
    a.fromTween = true;
    // The current value has to be read before the write below, since it is where the tween ends. A
    // scale of (2, 2, 1) started from x = y = 0 runs from (0, 0, 1) to (2, 2, 1).
    const glm::vec3 current = read(obj, kind, args.local);
    a.endValue = current;
    a.startValue = withAxes(current, start);
    write(obj, kind, args.local, a.startValue);
    // Marked as begun so that update does not read the start again after the delay, which would
    // replace both ends.
    a.begun = true;
    tweens_.push_back(std::move(a));
}

void Tweens::stop(const GameObject& obj) {
    // The object keeps the value it has at this moment, and onComplete is not called.
    std::erase_if(tweens_, [&](const Active& a) { return a.object.get() == &obj; });
}

bool Tweens::running(const GameObject& obj) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Active& a) { return a.object.get() == &obj; });
}

void Tweens::update(double dtGame, double dtUnscaled) {
    // Completion operations may start new tweens: those join the list and begin next update.
    const size_t count = tweens_.size();
    // Holds copies, because the entries they come from are erased before the calls are made.
    std::vector<std::pair<Ref<Component>, std::string>> completed;
    for (size_t i = 0; i < count; ++i) {
        Active& a = tweens_[i];
        GameObject* obj = a.object.get();
        if (!obj) continue;
        a.elapsed += a.args.unscaledTime ? dtUnscaled : dtGame;
        if (a.elapsed < a.args.delay) continue;
        if (!a.begun) {
            a.begun = true;
            a.startValue = read(*obj, a.kind, a.args.local);
            a.endValue = withAxes(a.startValue, a.target);
        }
        // With a delay of 0.5, a time of 1 and 0.75 elapsed, run is 0.25 and so is p. A time of
        // zero or less goes straight to the end without dividing.
        const double run = a.elapsed - a.args.delay;
        const float p = a.args.time <= 0 ? 1.0f : static_cast<float>(std::min(1.0, run / a.args.time));
        glm::vec3 v;
        for (int k = 0; k < 3; ++k) {
            const float s = a.startValue[k], e = a.endValue[k];
            if (a.kind == TweenKind::Rotation) {
                // Angles take the shorter way round, as a door or a bus turning onto a stop would.
                v[k] = s + deltaAngle(s, e) * easeValue(a.args.ease, p);
            } else {
                v[k] = ease(a.args.ease, s, e, p);
            }
        }
        // Rotation keeps its computed angle, which may differ from endValue by a full turn: 350 to
        // 10 ends at 370.
        if (p >= 1.0f && a.kind != TweenKind::Rotation) v = a.endValue;  // exact end, no rounding
        write(*obj, a.kind, a.args.local, v);
        if (p >= 1.0f) {
            if (!a.args.onComplete.empty())
                completed.emplace_back(a.args.onCompleteTarget, a.args.onComplete);
            a.object.reset();
        }
    }
    // Removes the tweens finished above, whose reference was reset, along with those whose object
    // is gone.
    std::erase_if(tweens_, [](const Active& a) { return !a.object.get(); });
    // Runs last because an operation may add or stop tweens, which would upset the loop over the
    // list.
    for (auto& [target, op] : completed)
        if (Component* c = target.get()) c->call(op);
}

namespace {
// Passes f a reference to the alpha, so the same walk serves both reading and writing. Components
// already destroyed are skipped.
template <class F>
void forEachTintable(GameObject& obj, F&& f) {
    for (auto& c : obj.components()) {
        if (c->isDestroyed()) continue;
        if (auto* st = dynamic_cast<ScreenTexture*>(c.get()))
            f(st->color.a);
        else if (auto* im = dynamic_cast<UIImage*>(c.get()))
            f(im->color.a);
        else if (auto* tx = dynamic_cast<UIText*>(c.get()))
            f(tx->color.a);
        else if (auto* bt = dynamic_cast<UIButton*>(c.get()))
            f(bt->color.a);
    }
}
}  // namespace

// Gives the whole subtree one alpha; differences between children are not kept.
void setObjectAlpha(GameObject& obj, float alpha) {
    forEachTintable(obj, [&](float& a) { a = alpha; });
    for (auto& ch : obj.children()) setObjectAlpha(*ch, alpha);
}

// Takes the first tintable component of the object itself, without looking at children, and gives
// 1 when there is none.
float objectAlpha(GameObject& obj) {
    float result = 1.0f;
    bool found = false;
    forEachTintable(obj, [&](float& a) {
        if (!found) result = a;
        found = true;
    });
    return result;
}

}  // namespace br
