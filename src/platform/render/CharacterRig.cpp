/*
 * Turns the animator's current state name into limb angles and puts them on the character's child
 * objects. On a frame, update() maps a changed name to a style, advances a clock, has poseFor()
 * compute a pose from style and time alone, and hands it to apply(). start() has to run first,
 * since it finds the children and the head's rest position. Limbs and head are set outright, while
 * body pitch and drop are added to the root as differences.
 */
#include "platform/render/CharacterRig.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Registry.h"
#include "platform/render/Animator.h"

namespace br {

namespace {
// A sine from -1 to 1 that is 0 at time 0, so a swing begins at its neutral point when the clock
// restarts.
float wave(float seconds, float hz) {
    return std::sin(seconds * hz * 2.0f * kPi);
}
}  // namespace

// Several names may share one style. A name missing from the table, the empty one included, poses
// as Idle.
CharacterRig::Style CharacterRig::styleOf(const std::string& state) {
    static const std::unordered_map<std::string, Style> styles = {
        {"Walk", Style::Walk},
        {"Run", Style::Run},
        {"SlowRun", Style::SlowRun},
        {"PsycoRun", Style::PsycoRun},
        {"Sit", Style::Sit},
        {"Sitting", Style::Sit},
        {"JustSit", Style::Sit},
        {"SittingIdle", Style::Sit},
        {"SittingOnRoad", Style::SitOnRoad},
        {"Drive", Style::Drive},
        {"Dead", Style::Dead},
        {"Sleeping", Style::Sleeping},
        {"Crouch", Style::Crouch},
        {"Dancing", Style::Dancing},
        {"TalkingOnPhone", Style::Phone},
        {"GirlTalking", Style::Talking},
        {"TellingSecret", Style::Talking},
        {"Yelling", Style::Yelling},
        {"Hanging", Style::Hanging},
        {"ClimbingRope", Style::ClimbingRope},
        {"WithGun", Style::WithGun},
        {"Shoot", Style::Shoot},
    };
    auto it = styles.find(state);
    return it != styles.end() ? it->second : Style::Idle;
}

CharacterRig::Pose CharacterRig::poseFor(const std::string& state, float t, float stride) {
    return poseFor(styleOf(state), t, stride);
}

CharacterRig::Pose CharacterRig::poseFor(Style style, float t, float stride) {
    Pose p;
    switch (style) {
        case Style::Walk: {
            // The cycle lasts 0.625 s. At its first peak (t = 0.156, stride 1) s is 28: the legs
            // stand at 28 and -28, the arms at -22.4 and 22.4, so an arm moves against the leg of
            // its own side.
            const float s = 28.0f * stride * wave(t, 1.6f);
            p.legL = s, p.legR = -s, p.armL = -0.8f * s, p.armR = 0.8f * s;
            // The absolute value gives two rises per cycle, one for each step, and never sinks the
            // head below its rest position.
            p.headBob = 0.02f * std::abs(wave(t, 1.6f));
            break;
        }
        case Style::Run:
        case Style::SlowRun:
        case Style::PsycoRun: {
            const float hz = style == Style::SlowRun ? 1.8f : 2.6f;
            const float s = 45.0f * stride * wave(t, hz);
            // The arms swing around -20 degrees, a little forward: at s = 45 they stand at -65 and
            // 25.
            p.legL = s, p.legR = -s, p.armL = -s - 20.0f, p.armR = s - 20.0f;
            p.headBob = 0.04f * std::abs(wave(t, hz));
            if (style == Style::PsycoRun) p.armSpreadL = p.armSpreadR = 60.0f;
            break;
        }
        case Style::Sit:
        case Style::SitOnRoad:
        case Style::Drive:
            p.legL = p.legR = -90.0f;
            p.armL = p.armR = style == Style::Drive ? -60.0f : -25.0f;
            p.headBob = 0.006f * wave(t, 0.25f);
            // Sit and Drive leave the root at the height where the character was placed.
            if (style == Style::SitOnRoad) p.bodyDrop = 0.85f;
            break;
        case Style::Dead:
        case Style::Sleeping:
            p.bodyPitch = -90.0f;
            p.armSpreadL = p.armSpreadR = style == Style::Dead ? 40.0f : 5.0f;
            break;
        case Style::Crouch:
            p.legL = p.legR = -70.0f;
            p.bodyDrop = 0.4f;
            p.armL = p.armR = -40.0f;
            break;
        case Style::Dancing:
            p.armSpreadL = 100.0f + 30.0f * wave(t, 1.0f);
            p.armSpreadR = 100.0f - 30.0f * wave(t, 1.0f);
            p.legL = 15.0f * wave(t, 2.0f), p.legR = -p.legL;
            p.headBob = 0.05f * std::abs(wave(t, 2.0f));
            break;
        case Style::Phone:
            p.armR = -150.0f;  // hand at the ear
            p.headBob = 0.006f * wave(t, 0.25f);
            break;
        case Style::Talking:
            p.armL = -40.0f + 15.0f * wave(t, 0.7f);
            p.armR = -20.0f - 15.0f * wave(t, 0.9f);
            break;
        case Style::Yelling:
            p.armSpreadL = p.armSpreadR = 150.0f + 10.0f * wave(t, 3.0f);
            break;
        case Style::Hanging:
        case Style::ClimbingRope: {
            p.armL = p.armR = -175.0f;
            const float s = style == Style::ClimbingRope ? 15.0f * wave(t, 1.0f) : 0.0f;
            p.legL = s, p.legR = -s;
            break;
        }
        case Style::WithGun:
        case Style::Shoot:
            p.armL = p.armR = -85.0f;
            // Moves the right arm between -85 and -77 degrees, six pulses a second, while the left
            // one holds still.
            if (style == Style::Shoot) p.armR += 8.0f * std::abs(wave(t, 3.0f));
            break;
        case Style::Idle:  // Idle, JustIdle and anything unknown: a slow breath
            p.headBob = 0.01f * wave(t, 0.3f);
            p.armSpreadL = p.armSpreadR = 4.0f + 2.0f * wave(t, 0.3f);
            break;
    }
    return p;
}

void CharacterRig::start() {
    GameObject& self = gameObject();
    animator_ = self.getComponent<Animator>();
    legL_ = self.findChild("LegL");
    legR_ = self.findChild("LegR");
    armL_ = self.findChild("ArmL");
    armR_ = self.findChild("ArmR");
    head_ = self.findChild("Head");
    // The bob is added to this stored position on each update, so it cannot pile up over time.
    if (GameObject* h = head_.get()) headRest_ = h->transform().localPosition();
}

void CharacterRig::update() {
    const Animator* a = animator_.get();
    static const std::string none;
    const std::string& state = a ? a->current() : none;
    // state_ starts empty and style_ starts as Idle, so a character without a true parameter needs
    // no lookup. Restarting the clock lets a new state begin at phase zero.
    if (state != state_) {
        state_ = state;
        style_ = styleOf(state_);
        clock_ = 0;
    }
    clock_ += engine().deltaTime();
    apply(poseFor(style_, clock_, stride));
}

void CharacterRig::apply(const Pose& p) {
    auto limb = [](const Ref<GameObject>& ref, LimbTurn& turn, float swing, float spread) {
        GameObject* o = ref.get();
        if (!o) return;
        // The same angles give the same rotation: compared bit for bit (0 and -0 differ).
        if (std::memcmp(&swing, &turn.swing, sizeof swing) != 0 ||
            std::memcmp(&spread, &turn.spread, sizeof spread) != 0) {
            turn.swing = swing;
            turn.spread = spread;
            turn.rotation = eulerToQuat({swing, 0.0f, spread});
        }
        // Written even when the angles are unchanged, so a limb rotation set by another component
        // lasts only until the next update.
        o->transform().setLocalRotation(turn.rotation);
    };
    limb(legL_, turns_[0], p.legL, 0.0f);
    limb(legR_, turns_[1], p.legR, 0.0f);
    // The left spread is negated so that a positive value in the pose means outwards on both
    // sides.
    limb(armL_, turns_[2], p.armL, -p.armSpreadL);
    limb(armR_, turns_[3], p.armR, p.armSpreadR);
    if (GameObject* h = head_.get()) h->transform().setLocalPosition(headRest_ + glm::vec3(0, p.headBob, 0));
    // Whole-body poses change the root only by the difference to what was applied before, so a
    // walk tween or a turn set by another component is kept.
    Transform& t = transform();
    // Going from Idle to Dead turns the root by -90 - 0 = -90 degrees; going back turns it by 0 -
    // (-90) = 90, which undoes it.
    if (p.bodyPitch != appliedPitch_) {
        t.setLocalRotation(t.localRotation() * eulerToQuat({p.bodyPitch - appliedPitch_, 0.0f, 0.0f}));
        appliedPitch_ = p.bodyPitch;
    }
    if (p.bodyDrop != appliedDrop_) {
        glm::vec3 pos = t.localPosition();
        // Crouch lowers the root by 0.4. Changing from there to SitOnRoad lowers it by a further
        // 0.85 - 0.4 = 0.45, and Idle then raises it by 0.85.
        pos.y -= p.bodyDrop - appliedDrop_;
        t.setLocalPosition(pos);
        appliedDrop_ = p.bodyDrop;
    }
}

BR_COMPONENT(CharacterRig) {
    c.field("stride", &CharacterRig::stride);
}

}  // namespace br
