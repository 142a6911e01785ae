/*
 * Runs the bus carousel, the purchase of a bus and the start of play, all around TruckCount, the
 * bus on show. The arrows change it, then refresh model, buttons and arrows. The play button leads
 * after a short delay to openGame, which starts play with an owned bus, opens the buy dialog when
 * the balance covers the price, or shows the not-enough banner. The dialog remembers its bus in
 * offeredTruck, and Areyousureyes takes the dollars and records ownership in the stored
 * preferences.
 */
#include "screens/MenuGUI_FT.h"

#include <utility>

#include "level/JControlledCar.h"
#include "platform/core/Engine.h"
#include "screens/BusSelectionInfo.h"
#include "screens/Levelbtns.h"
#include "screens/Levelselection.h"
#include "state/Progress.h"
#include "state/SceneNames.h"
#include "state/gameEnum.h"

namespace {
void setActive(const br::Ref<br::GameObject>& r, bool on, const char* what) {
    if (auto* o = r.use(what)) o->setActive(on);
}
}  // namespace

int MenuGUI_FT::price(int bus) {
    const catalog::Bus* b = catalog::bus(bus);
    return b ? b->price : 0;
}

// Bus 1 is owned without a look at the preferences; another bus counts only when its stored string
// is exactly "true".
bool MenuGUI_FT::owned(int bus) {
    if (bus == 1) return true;
    return bus >= 2 && bus <= catalog::busCount() &&
           br::engine().prefs().getString(gameEnum::truckKey(bus)) == "true";
}

std::string MenuGUI_FT::buyQuestion(int bus) {
    return std::string("Buy ") + BusSelectionInfo::busName(bus) + "?";
}

std::string MenuGUI_FT::buyPrice(int bus, int balance) {
    return "$" + std::to_string(price(bus)) + " of your $" + std::to_string(balance);
}

bool MenuGUI_FT::dialogOpen() const {
    const br::GameObject* d = areYouSureObj.get();
    return d && d->activeSelf();
}

// Buttons begin with bus 2, which sits in slot 0. Bus 1 and numbers out of range give null, so
// callers test the result.
br::GameObject* MenuGUI_FT::buyButton(int bus) const {
    return bus >= 2 && bus <= catalog::busCount() ? buyButtons[static_cast<size_t>(bus - 2)].get() : nullptr;
}

void MenuGUI_FT::start() {
    setActive(areYouSureObj, false, "MenuGUI_FT.areYouSureObj");
    offeredTruck = 0;
    JControlledCar::crashPointsNum = 0;
    writeDollars();
    // The balance is already written but stays hidden until the timer set in introTween calls
    // showTotalDollars.
    if (auto* t = myTotalDoll.use("MenuGUI_FT.myTotalDoll")) t->gameObject().setActive(false);
    Sound = true;
    TruckCount = 1;
    auto& prefs = br::engine().prefs();
    progress::writeMissingDefaults(prefs);
    updateArrows();
    introTween();
}

// With a single bus in the catalogue both arrows are hidden.
void MenuGUI_FT::updateArrows() {
    if (auto* o = Btn_Back_Ts.get()) o->setActive(TruckCount > 1);
    if (auto* o = Btn_Next_Ts.get()) o->setActive(TruckCount < catalog::busCount());
}

void MenuGUI_FT::introTween() {
    // The names given to invoke match operations registered at the foot of this file, so a rename
    // has to change both.
    invoke("showTotalDollars", 0.05);
    // Delays 0.15 seconds apart bring the objects in one after another, each sliding from x 0 to
    // its own place.
    const std::array<std::pair<const br::Ref<br::GameObject>*, double>, 5> slides = {{{&Ttl_Ts, 0.05},
                                                                                      {&Btn_Next_Ts, 0.2},
                                                                                      {&Btn_Home_Ts, 0.35},
                                                                                      {&Btn_Back_Ts, 0.5},
                                                                                      {&TruckPlayBtn, 0.65}}};
    for (auto& [ref, delay] : slides) {
        if (auto* o = ref->use("MenuGUI_FT intro object")) {
            br::TweenArgs args;
            args.delay = delay;
            args.ease = br::Ease::Spring;
            br::engine().tweens().from(*o, br::TweenKind::Position, {0.0f, std::nullopt, std::nullopt}, args);
        }
    }
}

void MenuGUI_FT::writeDollars() {
    if (auto* t = myTotalDoll.use("MenuGUI_FT.myTotalDoll"))
        t->text = std::to_string(br::engine().prefs().getInt(gameEnum::myTotalDollars));
}

void MenuGUI_FT::showTotalDollars() {
    if (auto* t = myTotalDoll.use("MenuGUI_FT.myTotalDoll")) t->gameObject().setActive(true);
}

void MenuGUI_FT::Carrermodebtn() {
    freeModeActivated = false;
}

void MenuGUI_FT::Freemodebtn() {
    Levelselection::chosenLevel = 0;  // free play goes its own way, not to a chosen level
    JControlledCar::CurrentLevelNew = 100;
    // Both ends are included, so the level name runs from "LEVELFree_1" to "LEVELFree_4".
    const int r = br::engine().random().rangeInclusive(1, 4);
    freeModeActivated = true;
    introTween();
    JControlledCar::myLevelname = "LEVELFree_" + std::to_string(r);
}

void MenuGUI_FT::BtnNextTs() {
    if (TruckCount >= catalog::busCount()) return;
    ++TruckCount;
    showTruck();
    updateButtons();
    updateArrows();
}

void MenuGUI_FT::BtnBackTs() {
    if (TruckCount < 2) return;
    --TruckCount;
    showTruck();
    updateButtons();
    updateArrows();
}

// Buses count from 1 and slots from 0: TruckCount 3 activates slot 2 and turns the others off.
void MenuGUI_FT::showTruck() {
    for (int i = 0; i < catalog::busCount(); ++i)
        if (auto* o = Trucks[static_cast<size_t>(i)].get()) o->setActive(i == TruckCount - 1);
}

// An owned bus shows the play button and no buy button; a bus stored as "false" shows its own buy
// button and no play button.
void MenuGUI_FT::updateButtons() {
    const int k = TruckCount;
    if (owned(k)) {
        setActive(TruckPlayBtn, true, "MenuGUI_FT.TruckPlayBtn");
        for (int b = 2; b <= catalog::busCount(); ++b)
            if (auto* o = buyButton(b)) o->setActive(false);
        return;
    }
    // A stored value that is neither "true" nor "false" leaves the buttons as they were.
    if (k < 2 || k > catalog::busCount() || br::engine().prefs().getString(gameEnum::truckKey(k)) != "false")
        return;
    setActive(TruckPlayBtn, false, "MenuGUI_FT.TruckPlayBtn");
    for (int b = 2; b <= catalog::busCount(); ++b)
        if (auto* o = buyButton(b)) o->setActive(b == k);
}

// openGame reads TruckCount when the delay ends, so it acts on the bus shown then, not the one
// shown at the tap.
void MenuGUI_FT::TruckselPlayBtn() {
    invoke("openGame", 0.2);
}

void MenuGUI_FT::openGame() {
    const int k = TruckCount;
    if (k < 1 || k > catalog::busCount()) return;
    if (owned(k)) {
        // Taking the choice also clears it, so a later press of play does not start the same level
        // again by itself.
        JControlledCar::selectedbike = std::string(catalog::bus(k)->prefab);
        // Sent here by a level's tile on a theme page: that level starts; else the level grid.
        if (const int level = std::exchange(Levelselection::chosenLevel, 0); level >= 1)
            Levelbtns::playLevel(level);
        else
            scenes::loadThroughLoading(scenes::kLevelSelection);
        return;
    }
    // A balance equal to the price is enough. Nothing is paid here; the dollars go only when the
    // dialog is answered with yes.
    if (const int balance = br::engine().prefs().getInt(gameEnum::myTotalDollars); balance >= price(k)) {
        // Kept apart from TruckCount, which the arrows may change while the dialog is open.
        offeredTruck = k;
        if (auto* t = dialogTitle.get()) t->text = buyQuestion(k);
        if (auto* t = dialogText.get()) t->text = buyPrice(k, balance);
        setActive(areYouSureObj, true, "MenuGUI_FT.areYouSureObj");
        return;
    }
    showNotEnough();
}

void MenuGUI_FT::showNotEnough() {
    if (auto* banner = NotEnoughMoney.use("MenuGUI_FT.NotEnoughMoney")) {
        br::TweenArgs args;
        args.delay = 0.2;
        args.ease = br::Ease::Linear;
        br::engine().tweens().to(*banner, br::TweenKind::Scale, {1.0f, std::nullopt, std::nullopt}, args);
    }
    invoke("hideNotEnough", 1.5);
}

void MenuGUI_FT::hideNotEnough() {
    if (auto* banner = NotEnoughMoney.use("MenuGUI_FT.NotEnoughMoney")) {
        br::TweenArgs args;
        args.ease = br::Ease::Linear;
        br::engine().tweens().to(*banner, br::TweenKind::Scale, {0.0f, std::nullopt, std::nullopt}, args);
    }
}

void MenuGUI_FT::Areyousureyes() {
    setActive(areYouSureObj, false, "MenuGUI_FT.areYouSureObj");
    // Yes buys the bus the dialog was opened for, whatever is shown now, and only while the
    // balance still covers it: it may have changed since the dialog opened.
    const int k = std::exchange(offeredTruck, 0);
    // The offer was cleared as it was read, so a second yes finds 0 and buys nothing, and a bus
    // already owned is not paid for twice.
    if (k >= 2 && k <= catalog::busCount() && !owned(k)) {
        auto& prefs = br::engine().prefs();
        const int balance = prefs.getInt(gameEnum::myTotalDollars);
        if (balance >= price(k)) {
            // The test above keeps the result from going below zero: a balance of 12000 and a
            // price of 10000 leave 2000.
            prefs.setInt(gameEnum::myTotalDollars, br::saturatingAdd(balance, -price(k)));
            prefs.setString(gameEnum::truckKey(k), "true");
            // If another bus is on show, its buttons stay right; the arrows refresh them on
            // reaching the bought one.
            if (k == TruckCount) updateButtons();
        } else {
            showNotEnough();
        }
    }
    // Runs whether or not a bus was bought, so the text matches the stored balance after each yes.
    writeDollars();
}

void MenuGUI_FT::Areyousureno() {
    setActive(areYouSureObj, false, "MenuGUI_FT.areYouSureObj");
    offeredTruck = 0;
}

BR_COMPONENT(MenuGUI_FT) {
    // Buybtn fields count from 1 and fill slot k - 1, while buyButton looks in slot bus - 2: both
    // put the button for bus 2 in slot 0.
    c.field("Trucks", &MenuGUI_FT::Trucks)
        .field("TruckCount", &MenuGUI_FT::TruckCount)
        .field("offeredTruck", &MenuGUI_FT::offeredTruck)
        .field("TruckPlayBtn", &MenuGUI_FT::TruckPlayBtn)
        .fieldIndexed(
            "Buybtn", 1, catalog::busCount() - 1,
            [](MenuGUI_FT & self, int k) -> auto& { return self.buyButtons[static_cast<size_t>(k - 1)]; })
        .field("Ttl_Ts", &MenuGUI_FT::Ttl_Ts)
        .field("Btn_Next_Ts", &MenuGUI_FT::Btn_Next_Ts)
        .field("Btn_Back_Ts", &MenuGUI_FT::Btn_Back_Ts)
        .field("Btn_Home_Ts", &MenuGUI_FT::Btn_Home_Ts)
        .field("areYouSureObj", &MenuGUI_FT::areYouSureObj)
        .field("dialogTitle", &MenuGUI_FT::dialogTitle)
        .field("dialogText", &MenuGUI_FT::dialogText)
        .field("NotEnoughMoney", &MenuGUI_FT::NotEnoughMoney)
        .field("myTotalDoll", &MenuGUI_FT::myTotalDoll)
        .shared("freeModeActivated", &MenuGUI_FT::freeModeActivated)
        .shared("Sound", &MenuGUI_FT::Sound)
        .op("Carrermodebtn", &MenuGUI_FT::Carrermodebtn)
        .op("Freemodebtn", &MenuGUI_FT::Freemodebtn)
        .op("BtnNextTs", &MenuGUI_FT::BtnNextTs)
        .op("BtnBackTs", &MenuGUI_FT::BtnBackTs)
        .op("TruckselPlayBtn", &MenuGUI_FT::TruckselPlayBtn)
        .op("openGame", &MenuGUI_FT::openGame)
        .op("Areyousureyes", &MenuGUI_FT::Areyousureyes)
        .op("Areyousureno", &MenuGUI_FT::Areyousureno)
        .op("hideNotEnough", &MenuGUI_FT::hideNotEnough)
        .op("showTotalDollars", &MenuGUI_FT::showTotalDollars);
}
