#pragma once
// The pose of a background character, from 22 flags chosen in the scene.
#include "platform/core/Component.h"
#include "platform/render/Animator.h"

class CharacterAnimSelector : public br::Component {
public:
    bool withGun = false, climbingRope = false, dancing = false, sitting = false, psycoRun = false;
    bool talkingOnPhone = false, girlTalking = false, tellingSecret = false, sitOnRoad = false;
    bool yelling = false, hanging = false, run = false, walk = false, dead = false, idle = false;
    bool crouch = false, shoot = false, slowRun = false, Sleeping = false, SittingIdle = false;
    bool JustIdle = false, JustSit = false;
    bool _changeState = false;
    br::Ref<br::Animator> _animator;

    void start() override;
    void update() override;
    // Each parameter receives its flag; no priority, and the flags stay as they are.
    void ChangeState();
};
