/*
 * Spawns the chosen bus's "_model" prefab at this object's place on awake, or truck1_model when
 * that prefab does not exist.
 */
#include "screens/yard/RacingBusModel.h"

#include "level/JControlledCar.h"
#include "platform/core/Engine.h"

void RacingBusModel::awake() {
    auto& e = br::engine();
    std::string model = JControlledCar::selectedbike.value_or("truck1") + "_model";
    if (!e.resources().prefabExists(model)) model = "truck1_model";
    e.instantiate(model, transform().position(), transform().rotation(), &gameObject());
}

BR_COMPONENT(RacingBusModel) {}
