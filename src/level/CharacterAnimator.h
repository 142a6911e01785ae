#pragma once
// The animation state of a bus passenger: walk, run, sit, drive or idle, switched on request.
#include "platform/core/Component.h"
#include "platform/render/Animator.h"

class CharacterAnimator : public br::Component {
public:
    bool walk = false, idle = false, run = false, sit = false, drive = false;
    bool changeState = false;  // a request is pending
    br::Ref<br::Animator> _self;

    void start() override;
    void update() override;
    // The first set flag of walk, run, sit, drive, idle wins; the request is then consumed.
    void ChangeState();
};
