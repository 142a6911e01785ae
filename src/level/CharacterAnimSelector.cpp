/*
 * Copies a set of pose flags into the bool parameters of the Animator on the same object, but only
 * when a change is requested. The flags are plain fields, so whoever changes them must also raise
 * _changeState for update() to pass them on. start() has to run first, because it finds the
 * Animator that ChangeState() writes to.
 */
#include "level/CharacterAnimSelector.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

void CharacterAnimSelector::start() {
    _animator = gameObject().getComponent<br::Animator>();
}

void CharacterAnimSelector::update() {
    // Without this gate all the parameters would be rewritten every frame, overwriting values set
    // on the Animator from elsewhere.
    if (!_changeState) return;
    ChangeState();
    // The request is dropped even if there was no Animator to receive it, so it is not retried on
    // the next frame. A direct call to ChangeState() leaves a pending request in place.
    _changeState = false;
}

void CharacterAnimSelector::ChangeState() {
    br::Animator* a = _animator.get();
    if (!a) return;
    // Pairs each Animator parameter name with its flag. The names are not always the field's own
    // in capitals: sitOnRoad drives "SittingOnRoad".
    const std::pair<const char*, bool> params[] = {{"WithGun", withGun},
                                                   {"ClimbingRope", climbingRope},
                                                   {"Dancing", dancing},
                                                   {"Sitting", sitting},
                                                   {"PsycoRun", psycoRun},
                                                   {"TalkingOnPhone", talkingOnPhone},
                                                   {"GirlTalking", girlTalking},
                                                   {"TellingSecret", tellingSecret},
                                                   {"SittingOnRoad", sitOnRoad},
                                                   {"Yelling", yelling},
                                                   {"Hanging", hanging},
                                                   {"Run", run},
                                                   {"Walk", walk},
                                                   {"Dead", dead},
                                                   {"Idle", idle},
                                                   {"Crouch", crouch},
                                                   {"Shoot", shoot},
                                                   {"SlowRun", slowRun},
                                                   {"Sleeping", Sleeping},
                                                   {"SittingIdle", SittingIdle},
                                                   {"JustIdle", JustIdle},
                                                   {"JustSit", JustSit}};
    // False values are written too, which is what ends the previous pose. Going from dancing to
    // sitting sets "Dancing" false and "Sitting" true in one pass; if both flags are left true,
    // both parameters are true.
    for (auto& [name, value] : params) a->setBool(name, value);
}

BR_COMPONENT(CharacterAnimSelector) {
    c.field("withGun", &CharacterAnimSelector::withGun)
        .field("climbingRope", &CharacterAnimSelector::climbingRope)
        .field("dancing", &CharacterAnimSelector::dancing)
        .field("sitting", &CharacterAnimSelector::sitting)
        .field("psycoRun", &CharacterAnimSelector::psycoRun)
        .field("talkingOnPhone", &CharacterAnimSelector::talkingOnPhone)
        .field("girlTalking", &CharacterAnimSelector::girlTalking)
        .field("tellingSecret", &CharacterAnimSelector::tellingSecret)
        .field("sitOnRoad", &CharacterAnimSelector::sitOnRoad)
        .field("yelling", &CharacterAnimSelector::yelling)
        .field("hanging", &CharacterAnimSelector::hanging)
        .field("run", &CharacterAnimSelector::run)
        .field("walk", &CharacterAnimSelector::walk)
        .field("dead", &CharacterAnimSelector::dead)
        .field("idle", &CharacterAnimSelector::idle)
        .field("crouch", &CharacterAnimSelector::crouch)
        .field("shoot", &CharacterAnimSelector::shoot)
        .field("slowRun", &CharacterAnimSelector::slowRun)
        .field("Sleeping", &CharacterAnimSelector::Sleeping)
        .field("SittingIdle", &CharacterAnimSelector::SittingIdle)
        .field("JustIdle", &CharacterAnimSelector::JustIdle)
        .field("JustSit", &CharacterAnimSelector::JustSit)
        .field("_changeState", &CharacterAnimSelector::_changeState);
}
