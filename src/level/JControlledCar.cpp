#include "level/JControlledCar.h"

#include <algorithm>

#include "controls/ControlsActivate.h"
#include "controls/Haptics.h"
#include "controls/helpnew.h"
#include "controls/multitouch.h"
#include "controls/newsmoothfollow.h"
#include "controls/steerworking.h"
#include "level/BusBody.h"
#include "level/LevelCharController.h"
#include "level/LevelSounds.h"
#include "level/LevelsActivate.h"
#include "level/openDoors.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "state/SceneNames.h"

namespace {
// A body the bus can push about: its own rigid body, not driven by the game.
bool isLooseBody(const br::GameObject* body) {
    const br::Rigidbody* rb = body ? body->getComponent<br::Rigidbody>() : nullptr;
    return rb && !rb->isKinematic;
}

constexpr double kLevelCompleteAfterDestination = 2.2;
constexpr double kLevelCompleteAfterLastStop = 1.0;
constexpr double kStopSeconds = 10.0;
constexpr double kStopSnapSeconds = 0.1;
constexpr float kHoldDrag = 10.0f;

void setActive(br::GameObject* o, bool active) {
    if (o) o->setActive(active);
}

void shrinkAway(const char* objectName) {
    if (br::GameObject* o = br::engine().find(objectName)) {
        br::TweenArgs args;
        args.time = 0.1;
        args.ease = br::Ease::Linear;
        br::engine().tweens().to(*o, br::TweenKind::Scale, {0.0f, 0.0f, std::nullopt}, args);
    }
}

void hideHealthDisplay() {
    setActive(br::engine().find("GUI_Health"), false);
}
}  // namespace

int JControlledCar::nextCameraView(int view) {
    if (view > 2) return 1;
    ++view;
    return view == 2 ? 3 : view;
}

float JControlledCar::moveCamPosFor(float steeringDegrees) {
    return std::clamp(steeringDegrees, -130.0f, 130.0f) / -150.0f;
}

void JControlledCar::awake() {
    setActive(CharactersInBus.get(), false);
}

void JControlledCar::start() {
    br::Engine& e = br::engine();
    mee = this;
    GameCam = e.find("Main Camera");
    Sound_LevalFail = e.find("Sound_LevalFail");
    BGSound = e.find("Main Camera");
    levelsounds::stop(BGSound.get());
    CubeCamara = e.find("CubeCamara");
    BackViewCamara = e.find("BackViewCamara");
    topviewcamera = e.find("topviewcamera");
    levelCompleteCamera = e.find("levelCompCam");
    ispaused = false;
    levelfailpage = e.find("levelfailpage");
    setActive(levelfailpage.get(), false);
    camview = 1;
    disableLoadDrag = false;
    Is_PlayGUI = false;
    levelsounds::play(BGSound.get());
    // A level that opens on its help page waits there, frozen and without driving controls, until
    // the page's button (level 1's page; the page is the level's own scene data).
    const bool reading = helpnew::pageShown();
    ControlsActivate::setPanelActive(!reading);
    busbody::setKinematic(&gameObject(), false);
    disableLoadDrag = true;
    started = true;
    Is_PlayGUI = true;
    if (reading) e.setTimeScale(0.0f);

    if (LevelCharController* people = LevelCharController::mee.get()) {
        LevelCharController::setGroupActive(people->boarding(1), true);
        for (int n = 2; n <= 4; ++n) LevelCharController::setGroupActive(people->boarding(n), false);
        for (int n = 1; n <= 4; ++n) LevelCharController::setGroupActive(people->leaving(n), false);
    }
    StopsReached = 0;
    if (LevelsActivate* layout = LevelsActivate::instance.get())
        for (int n = 1; n <= 4; ++n) setActive(layout->triggerSet(n), n == 1);
}

void JControlledCar::update() {
    isbrake = multitouch::deAccelG;
    steeringangle = steerworking::wheelAngle;
    timeseconds = -static_cast<float>(newsmoothfollow::roundedRestSeconds);
    if (isbrake) busbody::setDrag(&gameObject(), 5.0f);
    moveCamPos = moveCamPosFor(steeringangle);
}

void JControlledCar::onCollisionEnter(const br::Collision& collision) {
    if (outcome != Outcome::Open) return;  // nothing counts behind the fail page or after the finish
    const std::string& tag = collision.otherTag;
    if (tag == "ObstacleTrig") {
        hideHealthDisplay();
        LevelFail();
    }
    if (tag == "obstacle" && isLooseBody(collision.otherBody)) {
        const auto same = [&](const br::Ref<br::GameObject>& k) { return k.get() == collision.otherBody; };
        if (std::any_of(knockedProps.begin(), knockedProps.end(), same)) return;
        knockedProps.emplace_back(collision.otherBody);
    }
    if (tag == "AIcars" || tag == "crashPoint" || tag == "obstacle") {
        ++crashPointsNum;
        haptics::pulse(haptics::Pulse::Crash);
        levelsounds::play(levelsounds::controllerSound("Sound_LF"));
        if (crashPointsNum > 2) {
            hideHealthDisplay();
            LevelFail();
        }
    }
}

void JControlledCar::onTriggerEnter(br::Collider& other) {
    if (outcome != Outcome::Open) return;
    const std::string& name = other.gameObject().name;
    if (name == "ObstacleTrig") {
        hideHealthDisplay();
        LevelFail();
    }
    if (name == "Destination") {
        // Arrived: the bus pulls in and is held without controls until the level-complete screen.
        outcome = Outcome::Finishing;
        busbody::setDrag(&gameObject(), kHoldDrag);
        ControlsActivate::setPanelActive(false);
        invoke("CallLevelComplete", kLevelCompleteAfterDestination);
        if (br::GameObject* cam = br::engine().find("Main Camera"))
            if (auto* camera = cam->getComponent<br::Camera>()) camera->farClipPlane = 250.0f;
        camview = 4;
        levelsounds::stop(GameCam.get());
        stopTrainSound();
        levelsounds::play(br::engine().find("StationSound"));
    }
}

void JControlledCar::LevelFail() {
    if (outcome != Outcome::Open) return;
    holdAfterFail();
    crashPointsNum = 0;
    Is_PlayGUI = false;
    disableLoadDrag = false;
    shrinkAway("Controller Buttons");
    shrinkAway("Pause");
    ControlsActivate::setPanelActive(false);
    setActive(levelfailpage.get(), true);
    levelsounds::stop(GameCam.get());
    stopTrainSound();
}

void JControlledCar::holdAfterFail() {
    if (outcome == Outcome::Finishing) return;
    outcome = Outcome::Failed;
    // A stop under way pays nothing, releases nothing and ends nothing.
    cancelInvoke("StopMove1");
    cancelInvoke("CallLevelComplete");
    if (openDoors* doors = openDoors::mee.get()) doors->cancelInvoke("bus1DoorsClose");
    busbody::setDrag(&gameObject(), kHoldDrag);
    ControlsActivate::setPanelActive(false);
}

bool JControlledCar::levelFailed() {
    const JControlledCar* bus = mee.get();
    return bus && bus->outcome == Outcome::Failed;
}

bool JControlledCar::levelOver() {
    const JControlledCar* bus = mee.get();
    return bus && bus->outcome != Outcome::Open;
}

void JControlledCar::stopTrainSound() {
    for (const char* field : {"Sound_BusAcel", "Sound_BusIdle", "Sound_PlayArea", "Sound_PlayAreaAmb"})
        levelsounds::stop(levelsounds::controllerSound(field));
    levelsounds::play(levelsounds::controllerSound("Sound_LF"));
}

void JControlledCar::CallLevelComplete() {
    if (outcome == Outcome::Failed) return;
    scenes::loadDirect(scenes::kLevelComplete);
}

void JControlledCar::onGUI(br::Gui& gui) {
    if (!disableLoadDrag || ispaused) return;
    br::GuiStyle style;
    style.padding = {0, 0, 0, 0};
    const int W = gui.screenWidth(), H = gui.screenHeight();
    const br::Rect r{static_cast<float>(W / 160), static_cast<float>(H / 95), static_cast<float>(W / 15),
                     static_cast<float>(H) / 9.5f};
    if (gui.button(r, camsymbol, style) && !ispaused) camview = nextCameraView(camview);
}

void JControlledCar::BreakButtonFun() {
    if (outcome != Outcome::Open) return;  // a failed (or finished) level serves no stop
    ++StopsReached;
    haptics::pulse(haptics::Pulse::StopServed);
    callMeNow();
}

void JControlledCar::callMeNow() {
    const int n = StopsReached;
    LevelsActivate* layout = LevelsActivate::instance.get();
    camview = 4;
    if (n >= 1 && n <= 4 && layout) {
        if (br::GameObject* p = layout->stopPosition(n)) {
            br::TweenArgs args;
            args.time = kStopSnapSeconds;
            args.ease = br::Ease::Linear;
            args.local = n != 1;  // the bus has no parent, so both give the same pose
            const glm::vec3 pos = p->transform().position();
            const glm::vec3 euler = p->transform().localEulerAngles();
            br::engine().tweens().to(gameObject(), br::TweenKind::Position, {pos.x, std::nullopt, pos.z},
                                     args);
            br::engine().tweens().to(gameObject(), br::TweenKind::Rotation, {euler.x, euler.y, 0.0f}, args);
        }
    }
    busbody::setDrag(&gameObject(), kHoldDrag);
    ControlsActivate::setPanelActive(false);
    if (n >= 1 && n <= 4) {
        if (LevelCharController* people = LevelCharController::mee.get()) {
            const size_t k = static_cast<size_t>(n - 1);
            LevelCharController::sendWalking(people->boarding(n),
                                             LevelCharController::numberOfPersonsIntoBus[k], false);
            LevelCharController::sendWalking(people->leaving(n),
                                             LevelCharController::numberOfPersonsOutBus[k], true);
        }
        if (layout) {
            setActive(layout->triggerSet(n), false);
            if (n <= 3) setActive(layout->triggerSet(n + 1), true);
        }
    }
    if (openDoors* doors = openDoors::mee.get()) doors->BusDoorsOpen();
    invoke("StopMove1", kStopSeconds);
    setActive(CharactersInBus.get(), true);
}

void JControlledCar::StopMove1() {
    if (outcome == Outcome::Failed) return;
    const int n = StopsReached;
    CurrentLevelNew = br::engine().prefs().getInt("CurrentLevel");
    // A level number outside the table has no known stop count: no level end is scheduled.
    const bool lastStop =
        CurrentLevelNew >= 1 &&
        CurrentLevelNew <= static_cast<int>(LevelCharController::NumberOfBusStops.size()) &&
        StopsReached == LevelCharController::NumberOfBusStops[static_cast<size_t>(CurrentLevelNew - 1)];
    if (lastStop) outcome = Outcome::Finishing;
    camview = 1;
    busbody::setDrag(&gameObject(), 0.05f);
    ControlsActivate::setPanelActive(!lastStop);  // after the last stop the level is done driving
    LevelCharController* people = LevelCharController::mee.get();
    if (people && n >= 1 && n <= 4 &&
        LevelCharController::numberOfPersonsIntoBus[static_cast<size_t>(n - 1)] > 0) {
        LevelCharController::setGroupActive(people->boarding(n), false);
        if (n < 4) LevelCharController::setGroupActive(people->boarding(n + 1), true);
    }
    if (lastStop) invoke("CallLevelComplete", kLevelCompleteAfterLastStop);
    if (people)
        for (int k = 1; k <= 4; ++k) LevelCharController::setGroupActive(people->leaving(k), false);
    setActive(CharactersInBus.get(), false);
    multitouch::goForward = true;
}

void JControlledCar::pauseAnimFun() {
    ispaused = true;
    Is_PlayGUI = false;
    if (camview == 3) camview = 1;
    br::engine().setTimeScale(0.0f);
    if (br::engine().listenerVolume() != 0.0f) br::engine().setListenerVolume(0.0f);
}

void JControlledCar::clickAnim(br::ScreenTexture& guiTxt, float XX, float YY) {
    br::TweenArgs press;
    press.time = 0.08;
    press.ease = br::Ease::Linear;
    br::engine().tweens().to(guiTxt.gameObject(), br::TweenKind::Scale, {XX, YY, std::nullopt}, press);
    br::TweenArgs back;
    back.time = 0.8;
    back.delay = 0.1;
    back.ease = br::Ease::OutElastic;
    br::engine().tweens().to(guiTxt.gameObject(), br::TweenKind::Scale, {0.0f, 0.0f, std::nullopt}, back);
}

br::Sequence JControlledCar::wait(float sec) {
    co_await br::waitSeconds(sec);
}

BR_COMPONENT(JControlledCar) {
    c.shared("camview", &JControlledCar::camview)
        .shared("timeseconds", &JControlledCar::timeseconds)
        .shared("myLevelname", &JControlledCar::myLevelname)
        .shared("CurrentLevelNew", &JControlledCar::CurrentLevelNew)
        .shared("myTotalScore", &JControlledCar::myTotalScore)
        .shared("CurrentTheme", &JControlledCar::CurrentTheme)
        .shared("CurrentThemeLevel", &JControlledCar::CurrentThemeLevel)
        .shared("selectedbike", &JControlledCar::selectedbike)
        .shared("gamepause", &JControlledCar::gamepause)
        .shared("CubeCamara", &JControlledCar::CubeCamara)
        .shared("BackViewCamara", &JControlledCar::BackViewCamara)
        .shared("levelCompleteCamera", &JControlledCar::levelCompleteCamera)
        .shared("topviewcamera", &JControlledCar::topviewcamera)
        .shared("levelfailpage", &JControlledCar::levelfailpage)
        .shared("GameCam", &JControlledCar::GameCam)
        .shared("Sound_LevalFail", &JControlledCar::Sound_LevalFail)
        .shared("Is_PlayGUI", &JControlledCar::Is_PlayGUI)
        .shared("started", &JControlledCar::started)
        .shared("ispaused", &JControlledCar::ispaused)
        .shared("moveCamPos", &JControlledCar::moveCamPos)
        .shared("mee", &JControlledCar::mee)
        .shared("disableLoadDrag", &JControlledCar::disableLoadDrag)
        .shared("StopsReached", &JControlledCar::StopsReached)
        .shared("crashPointsNum", &JControlledCar::crashPointsNum)
        .field("CharactersInBus", &JControlledCar::CharactersInBus)
        .field("camsymbol", &JControlledCar::camsymbol)
        .op("LevelFail", &JControlledCar::LevelFail)
        .op("stopTrainSound", &JControlledCar::stopTrainSound)
        .op("CallLevelComplete", &JControlledCar::CallLevelComplete)
        .op("BreakButtonFun", &JControlledCar::BreakButtonFun)
        .op("callMeNow", &JControlledCar::callMeNow)
        .op("StopMove1", &JControlledCar::StopMove1)
        .op("pauseAnimFun", &JControlledCar::pauseAnimFun);
}
