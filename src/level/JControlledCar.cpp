/*
 * Runs one attempt at a level: it counts crashes, serves bus stops and decides whether the attempt
 * fails or finishes. Contacts and triggers lead to countCrash, LevelFail or the finish, while a
 * served stop goes through BreakButtonFun, stopServed, callMeNow and, ten seconds later,
 * StopMove1. The member outcome guards these paths: it leaves Open once, and the handlers then
 * ignore further events. Delayed steps are scheduled by name, so a failure has to cancel them. The
 * camera view, stop count and crash count are static and shared with other components.
 */
#include "level/JControlledCar.h"

#include <algorithm>

#include "controls/CameraShake.h"
#include "controls/ControlsActivate.h"
#include "controls/Haptics.h"
#include "controls/StopNotice.h"
#include "controls/helpnew.h"
#include "controls/multitouch.h"
#include "controls/newsmoothfollow.h"
#include "controls/steerworking.h"
#include "level/BusBody.h"
#include "level/HeartPop.h"
#include "level/LevelCharController.h"
#include "level/LevelSounds.h"
#include "level/LevelsActivate.h"
#include "level/ParkingTrigger.h"
#include "level/openDoors.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Registry.h"
#include "state/SceneNames.h"

namespace {
// A body the bus can push about: its own rigid body, not driven by the game.
bool isLooseBody(const br::GameObject* body) {
    // No body at all, or one without a Rigidbody, counts as fixed.
    const br::Rigidbody* rb = body ? body->getComponent<br::Rigidbody>() : nullptr;
    return rb && !rb->isKinematic;
}

constexpr double kLevelCompleteAfterDestination = 2.2;
constexpr double kLevelCompleteAfterLastStop = 1.0;
constexpr double kStopSeconds = 10.0;
constexpr double kStopSnapSeconds = 0.1;
// Strong enough to hold the bus at a stop, after a failure or at the finish; braking uses 5 and
// StopMove1 goes back to 0.05 for driving.
constexpr float kHoldDrag = 10.0f;
constexpr double kOneImpactSeconds = 1.0;  // contacts this soon after a counted crash are part of it
// Scenery: a fixed body without a tag of its own (houses, trunks, walls, fences), met by the bus's
// side; what it meets under its floor is the ground. One knock per this much time while rubbing.
constexpr float kSideContactAboveBase = 0.3f;  // m above the bus's origin
constexpr double kKnockQuietSeconds = 0.6;
// The shake of a knock, as a share of a crash's: a rub gives a little, a run into a house at town
// speed (15 m/s and more) nearly as much as a crash.
constexpr float kRubShake = 0.2f, kHardKnockShake = 0.8f, kHardKnockSpeed = 15.0f;
// The painted stop bar lies this far inside the front edge of a parking box.
constexpr float kBarInsideFrontEdge = 0.9f;
// Where over a stop the fare starts to rise: about the height of a bus roof.
constexpr float kNoticeHeight = 3.5f;

void setActive(br::GameObject* o, bool active) {
    if (o) o->setActive(active);
}

// Scales the named object to nothing in x and y within a tenth of a second and leaves z alone. A
// name that is not found is ignored.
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

// View 2 is stepped over: from 1 the increment gives 2, which becomes 3, and both 3 and 4 return
// to 1.
int JControlledCar::nextCameraView(int view) {
    if (view > 2) return 1;
    ++view;
    return view == 2 ? 3 : view;
}

// The negative divisor turns the offset against the sign of the steering angle: 75 degrees gives
// -0.5, and anything from 130 degrees up stays at about -0.87.
float JControlledCar::moveCamPosFor(float steeringDegrees) {
    return std::clamp(steeringDegrees, -130.0f, 130.0f) / -150.0f;
}

void JControlledCar::awake() {
    setActive(CharactersInBus.get(), false);
    // The nose: the farthest forward face of the bus's solid boxes.
    std::vector<br::BoxCollider*> boxes;
    // Each box centre is carried through world space into the bus's own space, so boxes on child
    // objects are measured from the same origin. Half the box's scaled length then gives its front
    // face: a centre at z 2 with a length of 8 reaches 6.
    gameObject().getComponentsInChildren<br::BoxCollider>(boxes);
    float nose = -1e9f;
    for (const br::BoxCollider* b : boxes) {
        if (b->isTrigger) continue;
        const br::Transform& t = b->gameObject().transform();
        const glm::vec3 c = transform().inverseTransformPoint(t.transformPoint(b->center));
        nose = std::max(nose, c.z + 0.5f * std::abs(b->size.z * t.lossyScale().z));
    }
    // Without a solid box reaching ahead of the origin, the default length of front_ stays in
    // force.
    if (nose > 0) front_ = nose;
}

// Publishes this bus as mee, looks up the scene's cameras and pages by name, and puts the attempt
// into its opening state: stop 1 waiting, the other stops hidden and the controls on unless a help
// page is open.
void JControlledCar::start() {
    br::Engine& e = br::engine();
    mee = this;
    // Lets the driving controls ask whether the attempt is decided; levelOver looks up the live
    // bus through mee at each call, so the lambda holds no pointer to this one.
    ControlsActivate::outcomeDecided = [] { return JControlledCar::levelOver(); };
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
    // Stops game time only after the rest of the state is set, so that the level can go on from
    // here once the time scale is restored.
    if (reading) e.setTimeScale(0.0f);

    // Only the first stop's waiting passengers are visible at the start; StopMove1 brings on the
    // next group as each stop is released.
    if (LevelCharController* people = LevelCharController::mee.get()) {
        LevelCharController::setGroupActive(people->boarding(1), true);
        for (int n = 2; n <= 4; ++n) LevelCharController::setGroupActive(people->boarding(n), false);
        for (int n = 1; n <= 4; ++n) LevelCharController::setGroupActive(people->leaving(n), false);
    }
    // Static values outlive the scene, so without this the attempt would begin with the stops,
    // fares and marks of the one before.
    StopsReached = 0;
    dollarsThisRun = 0;
    stopMarks.clear();
    approach_.reset();
    if (LevelsActivate* layout = LevelsActivate::instance.get())
        for (int n = 1; n <= 4; ++n) setActive(layout->triggerSet(n), n == 1);
}

// Copies the touch and steering input into the bus's own and shared fields every frame. Braking
// only raises the drag here; nothing in this method lowers it again when the brake is let go.
void JControlledCar::update() {
    isbrake = multitouch::deAccelG;
    steeringangle = steerworking::wheelAngle;
    timeseconds = -static_cast<float>(newsmoothfollow::roundedRestSeconds);
    if (isbrake) busbody::setDrag(&gameObject(), 5.0f);
    moveCamPos = moveCamPosFor(steeringangle);
}

// Speed is sampled at the fixed physics step, so the peak braking that stopServed reads does not
// depend on the frame rate. A bus without a rigid body is sampled as standing still.
void JControlledCar::fixedUpdate() {
    const br::Rigidbody* rb = busbody::rigidbodyOf(&gameObject());
    approach_.step(rb ? rb->speed() : 0.0f, br::Engine::kFixedStep);
}

// Metres per second times 3.6, so 10 m/s reads as 36 km/h; without a rigid body the speed is 0.
float JControlledCar::speedKmh() {
    const br::Rigidbody* rb = busbody::rigidbodyOf(&gameObject());
    return rb ? rb->speed() * 3.6f : 0.0f;
}

// Compares the nose with the bar along the zone's own z axis, so the result holds whichever way
// the stop faces. A box centred at 0 and 10 long has its front edge at 5 and its bar at 4.1; a
// nose at 4.5 is 0.4 past it, and one at 3.6 gives -0.5.
float JControlledCar::frontPastBar(const br::GameObject& zone) const {
    const br::Transform& z = zone.transform();
    float bar = kBarInsideFrontEdge;
    if (const auto* box = zone.getComponent<br::BoxCollider>())
        bar = box->center.z + 0.5f * box->size.z - kBarInsideFrontEdge;
    const glm::vec3 nose = transform().transformPoint({0.0f, 0.0f, front_});
    return z.inverseTransformPoint(nose).z - bar;
}

// Level numbers start at 1 and the table at 0, hence the range check before the lookup. Callers
// must tell the 0 for an unknown level from a real count, as StopMove1 does.
int JControlledCar::stopsOfLevel() {
    const int level = br::engine().prefs().getInt("CurrentLevel");
    const auto& counts = LevelCharController::NumberOfBusStops;
    return level >= 1 && level <= static_cast<int>(counts.size()) ? counts[static_cast<size_t>(level - 1)]
                                                                  : 0;
}

// A level with a stop count of 0 passes at once, so its Destination trigger can finish it without
// any stop.
bool JControlledCar::allStopsServed() {
    return StopsReached >= stopsOfLevel();
}

// The sum stops at the limit of int instead of overflowing.
void JControlledCar::farePaid(int dollars) {
    dollarsThisRun = br::saturatingAdd(dollarsThisRun, dollars);
}

// Sorts a contact by tag: an ObstacleTrig fails the level outright, cars, crash points and
// obstacles go to countCrash, and untagged fixed scenery only gives a knock.
void JControlledCar::onCollisionEnter(const br::Collision& collision) {
    if (outcome != Outcome::Open) return;  // nothing counts behind the fail page or after the finish
    const std::string& tag = collision.otherTag;
    if (tag == "ObstacleTrig") {
        hideHealthDisplay();
        LevelFail();
    }
    if (tag == "obstacle" && isLooseBody(collision.otherBody)) {
        // A loose prop is remembered at its first touch, even when countCrash then treats that
        // touch as part of an earlier impact. Touching it again later in the attempt therefore
        // costs nothing. Fixed obstacles are not remembered and can count again.
        const auto same = [&](const br::Ref<br::GameObject>& k) { return k.get() == collision.otherBody; };
        if (std::any_of(knockedProps.begin(), knockedProps.end(), same)) return;
        knockedProps.emplace_back(collision.otherBody);
    }
    if (tag == "AIcars" || tag == "crashPoint" || tag == "obstacle")
        countCrash();
    else if (tag == "Untagged" && !collision.otherBody &&
             collision.point.y > transform().position().y + kSideContactAboveBase)
        knockScenery(glm::length(collision.relativeVelocity));
}

// Strength grows with speed between two limits: 7.5 m/s gives 0.4, 15 m/s and more gives 0.8, and
// anything below 3.75 m/s still gives 0.2. The quiet time runs from the last knock that was
// played, so steady rubbing is heard again at intervals rather than silenced for good.
void JControlledCar::knockScenery(float speed) {
    const double now = br::engine().time();
    if (lastKnockAt && now - *lastKnockAt < kKnockQuietSeconds) return;
    lastKnockAt = now;
    levelsounds::play(br::engine().find("ScrapeSound"));
    CameraShake::kick(std::clamp(speed / kHardKnockSpeed * kHardKnockShake, kRubShake, kHardKnockShake));
}

void JControlledCar::countCrash() {
    // One impact is one crash: the cones of one row, a car that bounces back, the wall behind it.
    const double now = br::engine().time();
    // The window starts at the last counted crash and ignored contacts do not extend it: after a
    // crash at 10.0 s, a contact at 10.9 s is dropped and one at 11.0 s counts.
    if (lastCrashAt && now - *lastCrashAt < kOneImpactSeconds) return;
    lastCrashAt = now;
    ++crashPointsNum;
    haptics::pulse(haptics::Pulse::Crash);
    levelsounds::play(levelsounds::controllerSound("Sound_LF"));
    // The heart has to pop before the fail below, because LevelFail sets the crash count back to
    // zero.
    HeartPop::lose(crashPointsNum);
    CameraShake::kick(1.0f);
    if (crashPointsNum > 2) {
        hideHealthDisplay();
        LevelFail();
    }
}

// Tells triggers apart by object name, where onCollisionEnter uses tags. ObstacleTrig fails the
// level in either case.
void JControlledCar::onTriggerEnter(br::Collider& other) {
    if (outcome != Outcome::Open) return;
    const std::string& name = other.gameObject().name;
    if (name == "ObstacleTrig") {
        hideHealthDisplay();
        LevelFail();
    }
    if (name == "Destination") {
        // The end of the route finishes only a level whose stops have all been served.
        if (!allStopsServed()) {
            // The outcome stays Open here, so the driver can go back, serve the missing stops and
            // enter the trigger again.
            StopNotice::say("Serve every stop first");
            return;
        }
        // Arrived: the bus pulls in and is held without controls until the level-complete screen.
        outcome = Outcome::Finishing;
        // With the outcome already at Finishing, a bump while the bus is rolling to a halt can no
        // longer cost a crash or fail the level.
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

// The full failure, with its page and sounds. The check comes before holdAfterFail, which itself
// changes the outcome, so a second call does nothing.
void JControlledCar::LevelFail() {
    if (outcome != Outcome::Open) return;
    holdAfterFail();
    // The count returns to zero for the next attempt. Is_PlayGUI goes off with it, or HealthBar
    // would take the zero for an undamaged bus and show its first picture.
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

// Usable without LevelFail when another page reports the failure, so it sets the outcome itself. A
// level already finishing is left untouched.
void JControlledCar::holdAfterFail() {
    if (outcome == Outcome::Finishing) return;
    outcome = Outcome::Failed;
    // A stop under way pays nothing, releases nothing and ends nothing.
    cancelInvoke("StopMove1");
    // These delayed calls would otherwise still arrive after the failure, release the bus and load
    // the level-complete screen.
    cancelInvoke("CallLevelComplete");
    if (openDoors* doors = openDoors::mee.get()) doors->cancelInvoke("bus1DoorsClose");
    busbody::setDrag(&gameObject(), kHoldDrag);
    ControlsActivate::setPanelActive(false);
}

// False while no bus is registered, as before start has run; levelOver answers the same way.
bool JControlledCar::levelFailed() {
    const JControlledCar* bus = mee.get();
    return bus && bus->outcome == Outcome::Failed;
}

bool JControlledCar::levelOver() {
    const JControlledCar* bus = mee.get();
    return bus && bus->outcome != Outcome::Open;
}

// Besides silencing the four running sounds it plays Sound_LF, the sound countCrash uses too, so
// both a failure and an arrival at the destination end with it.
void JControlledCar::stopTrainSound() {
    for (const char* field : {"Sound_BusAcel", "Sound_BusIdle", "Sound_PlayArea", "Sound_PlayAreaAmb"})
        levelsounds::stop(levelsounds::controllerSound(field));
    levelsounds::play(levelsounds::controllerSound("Sound_LF"));
}

// Runs delayed after the last stop or the destination. The check also covers a direct call by name
// once the level has failed.
void JControlledCar::CallLevelComplete() {
    if (outcome == Outcome::Failed) return;
    scenes::loadDirect(scenes::kLevelComplete);
}

br::Rect JControlledCar::cameraButtonRect(float screenHeight) {
    // A square in the page's top left corner, drawn at the page scale so that it keeps its shape.
    const br::Rect page{kCameraButtonMargin, br::kPageHeight - kCameraButtonMargin - kCameraButtonSide,
                        kCameraButtonSide, kCameraButtonSide};
    // The page rectangle is measured from the bottom, GUI coordinates from the top, so y is
    // flipped below using the button's far edge: on a screen 1000 high, y 890 with height 100
    // becomes 10.
    const br::Rect r = br::pageRectOnScreen(page, {0.0f, 1.0f});
    return {r.x, screenHeight - r.y - r.height, r.width, r.height};  // GUI coordinates
}

// The button is drawn while disableLoadDrag is true, which start sets and LevelFail clears, and
// disappears during a pause.
void JControlledCar::onGUI(br::Gui& gui) {
    if (!disableLoadDrag || ispaused) return;
    br::GuiStyle style;
    style.padding = {0, 0, 0, 0};
    const br::Rect r = cameraButtonRect(static_cast<float>(gui.screenHeight()));
    if (gui.button(r, camsymbol, style) && !ispaused) camview = nextCameraView(camview);
}

// The order matters: the count goes up first because both later steps use it as the stop's number,
// and the rating is taken before callMeNow moves the bus and switches the stop's zone off.
void JControlledCar::BreakButtonFun() {
    if (outcome != Outcome::Open) return;  // a failed (or finished) level serves no stop
    ++StopsReached;
    haptics::pulse(haptics::Pulse::StopServed);
    stopServed(StopsReached);
    callMeNow();
}

void JControlledCar::stopServed(int stop) {
    // Rated where the bus stands now, before the stop pulls it onto its place.
    const LevelsActivate* layout = LevelsActivate::instance.get();
    const br::GameObject* set = layout ? layout->triggerSet(stop) : nullptr;
    const ParkingTrigger* zone = set ? set->getComponentInChildren<ParkingTrigger>() : nullptr;
    // Without a parking zone the bus is rated as standing exactly at the bar, and the notice rises
    // over the bus instead of the zone.
    const float past = zone ? frontPastBar(zone->gameObject()) : 0.0f;
    const int marks = stoprating::marks(past, approach_.peakBrake(), speedKmh());
    stopMarks.push_back(marks);
    const glm::vec3 where =
        (zone ? zone->transform().position() : transform().position()) + glm::vec3(0, kNoticeHeight, 0);
    StopNotice::stopServed(stop, marks, openDoors::kFare, where);
}

// Holds the bus at the stop just counted, lines it up, starts the passengers walking, opens the
// doors and schedules the release. Stop numbers outside 1 to 4 have no place or passengers, but
// the hold, the doors and the release still happen.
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
            // Only x and z are pulled to the stop; the empty middle value leaves the bus at its
            // own height.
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
            // The served stop's triggers go off and the next stop's come on, which makes the stops
            // available strictly in order. Stop 4 has no successor.
            setActive(layout->triggerSet(n), false);
            if (n <= 3) setActive(layout->triggerSet(n + 1), true);
        }
    }
    if (openDoors* doors = openDoors::mee.get()) doors->BusDoorsOpen();
    invoke("StopMove1", kStopSeconds);
    setActive(CharactersInBus.get(), true);
}

// Releases the bus after the wait, or ends the level when this was its last stop. With three stops
// in the level, the third call finds StopsReached equal to 3, keeps the controls off and schedules
// the level-complete screen one second later.
void JControlledCar::StopMove1() {
    if (outcome == Outcome::Failed) return;
    const int n = StopsReached;
    CurrentLevelNew = br::engine().prefs().getInt("CurrentLevel");
    // A level number outside the table has no known stop count: no level end is scheduled.
    const int stops = stopsOfLevel();
    const bool lastStop = stops > 0 && StopsReached == stops;
    // Set before the drag is lowered, so contacts during that last second no longer count.
    if (lastStop) outcome = Outcome::Finishing;
    camview = 1;
    busbody::setDrag(&gameObject(), 0.05f);
    ControlsActivate::setPanelActive(!lastStop);  // after the last stop the level is done driving
    LevelCharController* people = LevelCharController::mee.get();
    if (people && n >= 1 && n <= 4 &&
        LevelCharController::numberOfPersonsIntoBus[static_cast<size_t>(n - 1)] > 0) {
        // The group that has boarded disappears and the next stop's group appears. When nobody was
        // due to board here, both groups stay as they are.
        LevelCharController::setGroupActive(people->boarding(n), false);
        if (n < 4) LevelCharController::setGroupActive(people->boarding(n + 1), true);
    }
    if (lastStop) invoke("CallLevelComplete", kLevelCompleteAfterLastStop);
    if (people)
        for (int k = 1; k <= 4; ++k) LevelCharController::setGroupActive(people->leaving(k), false);
    setActive(CharactersInBus.get(), false);
    multitouch::goForward = true;
}

// Freezes game time and mutes the sound. The top view is left for the one behind the bus, while
// the other views are kept.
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
    // The return waits 0.1 s, a little longer than the 0.08 s press, so the two scale tweens do
    // not work on the picture at the same time.
    back.delay = 0.1;
    back.ease = br::Ease::OutElastic;
    br::engine().tweens().to(guiTxt.gameObject(), br::TweenKind::Scale, {0.0f, 0.0f, std::nullopt}, back);
}

// A sequence that does nothing but end after the given number of seconds.
br::Sequence JControlledCar::wait(float sec) {
    co_await br::waitSeconds(sec);
}

// Registers the static values, the scene's fields and the operations under their names. StopMove1
// and CallLevelComplete are scheduled and cancelled through the same strings, so renaming one
// means changing those calls as well.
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
        .shared("dollarsThisRun", &JControlledCar::dollarsThisRun)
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
