/*
 * Handlers for the menu buttons: each one leads to another scene by way of the loading screen,
 * except More, which opens the more-games link through GameConfigs.
 */
#include "screens/menubtns.h"

#include "ads/GameConfigs.h"
#include "platform/core/Registry.h"
#include "screens/Levelselection.h"
#include "state/SceneNames.h"

void menubtns::Play() {
    GameConfigs::requestAd("menu");
    Levelselection::chosenLevel = 0;  // from the menu the bus selection leads to the level grid
    scenes::loadThroughLoading(scenes::kBusSelection);
}

// Unlike Play, it goes straight to the level grid, requests no advertisement and leaves
// Levelselection::chosenLevel as it was.
void menubtns::Carrermode() {
    scenes::loadThroughLoading(scenes::kLevelSelection);
}

void menubtns::Distructionmode() {
    scenes::loadThroughLoading(scenes::kRacing);
}

void menubtns::Home() {
    GameConfigs::requestAd("menu");
    scenes::loadThroughLoading(scenes::kMenu);
}

void menubtns::More() {
    GameConfigs::openMoreGames();
}

BR_COMPONENT(menubtns) {
    c.op("Play", &menubtns::Play)
        .op("Carrermode", &menubtns::Carrermode)
        .op("Distructionmode", &menubtns::Distructionmode)
        .op("Home", &menubtns::Home)
        .op("More", &menubtns::More);
}
