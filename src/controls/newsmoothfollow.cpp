#include "controls/newsmoothfollow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/CameraClearance.h"
#include "controls/helpnew.h"
#include "level/GhostBus.h"
#include "level/JControlledCar.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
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
    camviewvalue = JControlledCar::camview;
    br::GameObject* bus = Player1.get();
    if (!bus || !bus->activeInHierarchy()) return;
    br::GameObject* anchor = anchorFor(camviewvalue);
    if (!anchor) return;
    br::Transform& cam = transform();
    const br::Transform& b = bus->transform();
    const glm::vec3 target = anchor->transform().position();
    glm::vec3 wanted = target;
    if (camviewvalue != 4) {
        const float rate = camviewvalue == 1 ? kBehindRate : camFoll;
        const float t = std::min(rate * br::engine().deltaTime(), 1.0f);
        const glm::vec3 p = cam.position();
        wanted = p + t * (target - p);
    }
    // Easing starts next frame from where the camera was put, so after a pull-in it glides out.
    cam.setPosition(camclear::clearPosition(b.transformPoint({0, kPivotHeight, 0}), wanted));
    cam.lookAt(camviewvalue == 1 ? b.transformPoint({0, kAimHeight, kAimAhead}) : b.position());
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
