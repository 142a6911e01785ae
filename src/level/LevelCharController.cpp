#include "level/LevelCharController.h"

#include "platform/Registry.h"

BR_COMPONENT(LevelCharController) {
    c.shared("mee", &LevelCharController::mee)
        .shared("numberOfPersonsIntoBus", &LevelCharController::numberOfPersonsIntoBus)
        .shared("numberOfPersonsOutBus", &LevelCharController::numberOfPersonsOutBus)
        .shared("NumberOfBusStops", &LevelCharController::NumberOfBusStops);
}
