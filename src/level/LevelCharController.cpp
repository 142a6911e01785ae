/*
 * Maps a stop number to the people who board or leave there, and shows, hides or sets walking the
 * members of such a group. The two lookups return null for a stop without a group, and the two
 * group functions do nothing on null, so a lookup's result can be passed straight on.
 */
#include "level/LevelCharController.h"

#include "level/CharacterAnimator.h"
#include "level/PassengerPath.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

// The pointer leads to the controller's own member, so it must not outlive the controller. The
// count tables have five entries but there are four groups: stop 5 has a count and still gets
// nullptr here.
LevelCharController::Group* LevelCharController::boarding(int n) {
    switch (n) {
        case 1:
            return &CharacterAnimU1;
        case 2:
            return &CharacterAnimU2;
        case 3:
            return &CharacterAnimU3;
        case 4:
            return &CharacterAnimU4;
        default:
            return nullptr;
    }
}

LevelCharController::Group* LevelCharController::leaving(int n) {
    switch (n) {
        case 1:
            return &CharacterAnimD1;
        case 2:
            return &CharacterAnimD2;
        case 3:
            return &CharacterAnimD3;
        case 4:
            return &CharacterAnimD4;
        default:
            return nullptr;
    }
}

void LevelCharController::setGroupActive(const Group* group, bool active) {
    if (!group) return;
    for (auto& member : *group)
        if (br::Animator* a = member.get()) a->gameObject().setActive(active);
}

void LevelCharController::sendWalking(const Group* group, int count, bool activateFirst) {
    if (!group) return;
    // An empty slot uses up its turn: with count 2 and slot 0 empty, only the person in slot 1
    // sets off.
    for (int i = 0; i < count; ++i) {
        if (static_cast<size_t>(i) >= group->size()) break;  // fewer people than the table asks for
        br::Animator* a = (*group)[static_cast<size_t>(i)].get();
        if (!a) continue;
        br::GameObject& person = a->gameObject();
        if (activateFirst) person.setActive(true);
        // Someone without a CharacterAnimator skips the walk flags but is still sent along the
        // path.
        if (auto* state = person.getComponent<CharacterAnimator>()) {
            state->walk = true;
            state->changeState = true;
        }
        passengerpath::start(person);
    }
}

BR_COMPONENT(LevelCharController) {
    c.shared("mee", &LevelCharController::mee)
        .shared("numberOfPersonsIntoBus", &LevelCharController::numberOfPersonsIntoBus)
        .shared("numberOfPersonsOutBus", &LevelCharController::numberOfPersonsOutBus)
        .shared("NumberOfBusStops", &LevelCharController::NumberOfBusStops)
        .field("CharacterAnimU1", &LevelCharController::CharacterAnimU1)
        .field("CharacterAnimU2", &LevelCharController::CharacterAnimU2)
        .field("CharacterAnimU3", &LevelCharController::CharacterAnimU3)
        .field("CharacterAnimU4", &LevelCharController::CharacterAnimU4)
        .field("CharacterAnimD1", &LevelCharController::CharacterAnimD1)
        .field("CharacterAnimD2", &LevelCharController::CharacterAnimD2)
        .field("CharacterAnimD3", &LevelCharController::CharacterAnimD3)
        .field("CharacterAnimD4", &LevelCharController::CharacterAnimD4);
}
