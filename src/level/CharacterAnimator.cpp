/*
 * On request, reduces five flags to at most one, writes all five to the Animator, then clears
 * them, so each request must set its flag afresh.
 */
#include "level/CharacterAnimator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

void CharacterAnimator::start() {
    _self = gameObject().getComponent<br::Animator>();
}

void CharacterAnimator::update() {
    if (changeState) ChangeState();
}

void CharacterAnimator::ChangeState() {
    bool* order[] = {&walk, &run, &sit, &drive, &idle};
    bool won = false;
    // The array order is the priority: with run and idle both set, run stays and idle is cleared
    // before anything reaches the Animator. With none set, all five parameters become false.
    for (bool* flag : order) {
        if (*flag && !won)
            won = true;
        else
            *flag = false;
    }
    if (br::Animator* a = _self.get()) {
        a->setBool("Idle", idle);
        a->setBool("Walk", walk);
        a->setBool("Run", run);
        a->setBool("Sit", sit);
        a->setBool("Drive", drive);
    }
    changeState = idle = run = sit = drive = walk = false;
}

BR_COMPONENT(CharacterAnimator) {
    c.field("walk", &CharacterAnimator::walk)
        .field("idle", &CharacterAnimator::idle)
        .field("run", &CharacterAnimator::run)
        .field("sit", &CharacterAnimator::sit)
        .field("drive", &CharacterAnimator::drive)
        .field("changeState", &CharacterAnimator::changeState);
}
