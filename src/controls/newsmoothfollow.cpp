#include "controls/newsmoothfollow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/gtc/constants.hpp>

#include "controls/CameraClearance.h"
#include "controls/helpnew.h"
#include "level/GhostBus.h"
#include "level/JControlledCar.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "state/Progress.h"

namespace {
constexpr float kBehindRate = 4.0f;
// What the cameras watch from: the middle of the bus body, so that the bus's own roof line never
// counts as scenery in the way.
constexpr float kPivotHeight = 1.6f;
// The behind view looks at the road a little ahead of the bus rather than down at its roof; aimed
// any higher, canopies and lamp arms at the camera's own height fill the middle of the view.
constexpr float kAimAhead = 6.0f;
constexpr float kAimHeight = 0.0f;

// Leaving the stop view: how long the camera takes to swing round onto the new view's anchor.
constexpr float kSwingSeconds = 0.4f;

// A point of the swing from `from` to `to` (both in the bus's own space), `u` from 0 to 1 of the
// way: round the bus's vertical axis by the shorter side, distance and height changing evenly.
glm::vec3 swungPoint(const glm::vec3& from, const glm::vec3& to, float u) {
    const float a0 = std::atan2(from.x, from.z), a1 = std::atan2(to.x, to.z);
    float turn = a1 - a0;
    if (turn > glm::pi<float>()) turn -= glm::two_pi<float>();
    if (turn < -glm::pi<float>()) turn += glm::two_pi<float>();
    const float a = a0 + u * turn;
    const float r = glm::mix(glm::length(glm::vec2(from.x, from.z)), glm::length(glm::vec2(to.x, to.z)), u);
    return {r * std::sin(a), glm::mix(from.y, to.y, u), r * std::cos(a)};
}

br::GameObject* anchorFor(int view) {
    switch (view) {
        case 1:
            return JControlledCar::CubeCamara.get();
        case 2:
            return JControlledCar::BackViewCamara.get();
        case 4:
            return JControlledCar::levelCompleteCamera.get();
        default:
            return JControlledCar::topviewcamera.get();
    }
}
}  // namespace

void newsmoothfollow::ResetTimer() {
    startTime = static_cast<float>(br::engine().time());
}

void newsmoothfollow::start() {
    camviewvalue = 1;
    JControlledCar::started = false;
    ResetTimer();
    playerpos = br::engine().find("Playerpos");
    selectedtruck = JControlledCar::selectedbike ? *JControlledCar::selectedbike : std::string("truck5");
    br::GameObject* spawn = playerpos.get();
    if (!spawn) {
        br::log("newsmoothfollow: no spawn point \"Playerpos\"");
        return;
    }
    br::GameObject* bus = br::engine().instantiate(*selectedtruck, spawn->transform().position(),
                                                   spawn->transform().rotation());
    truck = bus;
    Player1 = bus;
    if (bus) GhostBus::raceBest(br::engine(), br::engine().prefs().getInt("CurrentLevel"), *selectedtruck);
}

void newsmoothfollow::update() {
    const int lastView = camviewvalue;
    camviewvalue = JControlledCar::camview;
    br::GameObject* bus = Player1.get();
    if (!bus || !bus->activeInHierarchy()) return;
    br::GameObject* anchor = anchorFor(camviewvalue);
    if (!anchor) return;
    br::Transform& cam = transform();
    const br::Transform& b = bus->transform();
    if (body.get() != bus) {
        body = bus;
        bodyBox = camclear::bodyOf(*bus);
    }
    // Leaving the stop view, the camera swings round the bus onto the new view's anchor instead of
    // cutting across beside it.
    if (lastView == 4 && camviewvalue != 4) {
        swingFrom = b.inverseTransformPoint(cam.position());
        swingLeft = kSwingSeconds;
    }
    const glm::vec3 target = anchor->transform().position();
    const glm::vec3 aim = camviewvalue == 1 ? b.transformPoint({0, kAimHeight, kAimAhead}) : b.position();
    glm::vec3 wanted = target;
    glm::vec3 lookAt = aim;
    if (swingLeft > 0.0f) {
        swingLeft = std::max(0.0f, swingLeft - br::engine().deltaTime());
        const float u = glm::smoothstep(0.0f, 1.0f, 1.0f - swingLeft / kSwingSeconds);
        wanted = b.transformPoint(swungPoint(swingFrom, b.inverseTransformPoint(target), u));
        lookAt = glm::mix(b.position(), aim, u);
    } else if (camviewvalue != 4) {
        const float rate = camviewvalue == 1 ? kBehindRate : camFoll;
        const float t = std::min(rate * br::engine().deltaTime(), 1.0f);
        const glm::vec3 p = cam.position();
        wanted = p + t * (target - p);
    }
    // Easing starts next frame from where the camera was put, so after a pull-in it glides out.
    cam.setPosition(camclear::clearPosition(b.transformPoint({0, kPivotHeight, 0}), wanted, *bus, bodyBox));
    cam.lookAt(lookAt);
    // The follow pose is complete here: anything laid over it (a shake) comes after.
}

void newsmoothfollow::onGUI(br::Gui&) {
    // The clock starts when the player starts: reading the help page is no driving time.
    if (!JControlledCar::started || helpnew::pageShown()) return;
    if (gamestarted) {
        gamestarted = false;
        ResetTimer();
    }
    restSeconds =
        static_cast<float>(countDownSeconds) - (static_cast<float>(br::engine().time()) - startTime);
    roundedRestSeconds = static_cast<int>(std::ceil(restSeconds));
    const int a = std::abs(roundedRestSeconds);
    displayMinutes = a / 60;
    displaySeconds = a % 60;
    if (br::UIText* text = timertext.get()) text->text = progress::clockText(displayMinutes, displaySeconds);
}

void newsmoothfollow::setCam() {
    br::GameObject* bus = Player1.get();
    br::GameObject* anchor = JControlledCar::CubeCamara.get();
    if (!bus || !anchor) return;
    transform().setPosition(anchor->transform().position());
    transform().lookAt(bus->transform().position());
}

BR_COMPONENT(newsmoothfollow) {
    c.shared("myScript", &newsmoothfollow::myScript)
        .shared("selectedtruck", &newsmoothfollow::selectedtruck)
        .shared("startTime", &newsmoothfollow::startTime)
        .shared("restSeconds", &newsmoothfollow::restSeconds)
        .shared("roundedRestSeconds", &newsmoothfollow::roundedRestSeconds)
        .shared("displayMinutes", &newsmoothfollow::displayMinutes)
        .shared("displaySeconds", &newsmoothfollow::displaySeconds)
        .field("timertext", &newsmoothfollow::timertext)
        .field("camFoll", &newsmoothfollow::camFoll)
        .state("truck", &newsmoothfollow::truck)
        .state("Player1", &newsmoothfollow::Player1)
        .state("playerpos", &newsmoothfollow::playerpos)
        .op("setCam", &newsmoothfollow::setCam);
}
