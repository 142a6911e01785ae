#pragma once
// Poses a low-poly character from its Animator's current true parameter by turning its child limb
// objects: "LegL", "LegR", "ArmL", "ArmR" (pivots at hip and shoulder, the limb hanging below) and
// "Head". Walking and running swing legs and arms, sitting bends the legs forward, idle breathes,
// and the background poses (dancing, phoning, lying, crouching...) are approximated. Game time
// drives it, so a pause freezes the pose.
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"

namespace br {

class Animator;
class GameObject;

class CharacterRig : public Component {
public:
    float stride = 1.0f;  // scales the swing of walking and running

    // Limb angles (degrees about the pivot's x axis; positive swings the limb backwards) and
    // extras for one state at one moment. Pure, so it can be checked without a scene.
    struct Pose {
        float legL = 0, legR = 0, armL = 0, armR = 0;
        float armSpreadL = 0, armSpreadR = 0;  // about z, outwards
        float headBob = 0;                     // metres
        float bodyPitch = 0;                   // degrees, the whole body (lying poses)
        float bodyDrop = 0;                    // metres, the whole body (crouch)
    };
    static Pose poseFor(const std::string& state, float seconds, float stride = 1.0f);
    // The states that pose alike, told apart once per change of state rather than every frame.
    enum class Style {
        Idle,
        Walk,
        Run,
        SlowRun,
        PsycoRun,
        Sit,
        SitOnRoad,
        Drive,
        Dead,
        Sleeping,
        Crouch,
        Dancing,
        Phone,
        Talking,
        Yelling,
        Hanging,
        ClimbingRope,
        WithGun,
        Shoot
    };
    static Style styleOf(const std::string& state);
    static Pose poseFor(Style style, float seconds, float stride = 1.0f);

    void start() override;
    void update() override;

private:
    void apply(const Pose& p);
    Ref<Animator> animator_;
    Ref<GameObject> legL_, legR_, armL_, armR_, head_;
    // Each limb's last angles and the rotation made of them: a limb at rest is not turned again.
    struct LimbTurn {
        float swing = 0, spread = 0;
        glm::quat rotation = eulerToQuat({0.0f, 0.0f, 0.0f});
    };
    LimbTurn turns_[4];
    glm::vec3 headRest_{0.0f};
    std::string state_;
    Style style_ = Style::Idle;
    float clock_ = 0;
    float appliedPitch_ = 0, appliedDrop_ = 0;
};

}  // namespace br
