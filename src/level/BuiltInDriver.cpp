#include "level/BuiltInDriver.h"

#include <algorithm>
#include <cmath>

#include "level/JControlledCar.h"
#include "level/ParkingTrigger.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/runner/Automation.h"
#include "platform/vehicle/VehicleController.h"

namespace {

constexpr float kCornerGrip = 1.6f;  // m/s² of sideways acceleration in corners
constexpr float kPlanDecel = 1.2f;   // m/s² the driver plans to brake with
constexpr float kCruiseKmh = 40.0f;
constexpr float kApproachMs = 8.0f / 3.6f;  // creeping into a parking zone
constexpr float kApproachRun = 10.0f;       // metres before the zone's centre
constexpr float kHoldDrag = 5.0f;           // the bus is held by the game at this drag or more
// Passing a stop: in the middle of the oncoming lane, from this far before its box to this far after.
constexpr float kPassLane = -3.5f, kPassBefore = 35.0f, kPassAfter = 15.0f, kPassMs = 20.0f / 3.6f;

// Height is left out here and in project, so distances along the route agree between the two even
// on slopes.
float horizontal(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

br::VehicleController* busVehicle() {
    if (br::GameObject* bus = br::engine().findWithTag("Player"))
        return bus->getComponent<br::VehicleController>();
    return nullptr;
}

[[maybe_unused]] const bool installed = [] {
    br::AutomationHooks::instance().autopilot = [](bool on, std::string& reason) {
        return BuiltInDriver::engage(on, reason);
    };
    br::AutomationHooks::instance().autopilotPasses = [](const std::vector<int>& stops) {
        BuiltInDriver::passStops = stops;
    };
    return true;
}();

}  // namespace

bool BuiltInDriver::engage(bool on, std::string& reason) {
    if (!br::Engine::current()) {
        reason = "no engine is running";
        return false;
    }
    br::VehicleController* vehicle = busVehicle();
    if (!vehicle) {
        reason = "no bus in scene \"" + br::engine().sceneName() +
                 "\": no active object tagged \"Player\" carries a VehicleController";
        return false;
    }
    br::GameObject& bus = vehicle->gameObject();
    auto* driver = bus.getComponent<BuiltInDriver>();
    if (!on) {
        // The component is disabled, not removed, so switching on again reuses it with its route
        // and offset_. Switching off succeeds even if no driver was ever attached.
        if (driver) driver->enabled = false;
        vehicle->releaseAutopilot();
        return true;
    }
    if (!driver) driver = bus.addComponent<BuiltInDriver>();
    driver->enabled = true;
    return true;
}

void BuiltInDriver::start() {
    measureBus();
    loadRoute();
}

void BuiltInDriver::onDestroy() {
    if (auto* v = getComponent<br::VehicleController>()) v->releaseAutopilot();
}

// Each measurement replaces its default only when the colliders give a usable range, so a bus
// without boxes or wheels keeps the values from the class. A box centred at z = 1 and 10 long
// spans -4 to 6, giving front_ 6 and back_ 4. width_ can only grow from its default.
void BuiltInDriver::measureBus() {
    // The bus's size from its solid box colliders, its axles from its wheels.
    float lo = 1e9f, hi = -1e9f;
    std::vector<br::BoxCollider*> boxes;
    gameObject().getComponentsInChildren<br::BoxCollider>(boxes);
    for (br::BoxCollider* b : boxes) {
        if (b->isTrigger) continue;
        const glm::vec3 c =
            transform().inverseTransformPoint(b->gameObject().transform().transformPoint(b->center));
        // The half size is scaled but not rotated, so it fits boxes whose axes line up with those
        // of the bus.
        const glm::vec3 half = b->size * b->gameObject().transform().lossyScale() * 0.5f;
        lo = std::min(lo, c.z - half.z);
        hi = std::max(hi, c.z + half.z);
        width_ = std::max(width_, half.x * 2);
    }
    if (hi > lo) {
        front_ = hi;
        back_ = -lo;
    }
    std::vector<br::WheelCollider*> wheels;
    gameObject().getComponentsInChildren<br::WheelCollider>(wheels);
    float zmin = 1e9f, zmax = -1e9f;
    for (br::WheelCollider* w : wheels) {
        const float z = transform().inverseTransformPoint(w->gameObject().transform().position()).z;
        zmin = std::min(zmin, z);
        zmax = std::max(zmax, z);
    }
    // Wheels at a single z would give a wheelbase of zero, and the steering formula would then
    // never turn the wheels.
    if (zmax > zmin) {
        rearAxle_ = zmin;
        wheelbase_ = zmax - zmin;
    }
}

// along_ holds the running distance at each waypoint: legs of 30 and 20 metres give 0, 30, 50. It
// must stay the same length as route_, since both are read with one index. Fewer than two
// waypoints make no segment, so the result is false.
bool BuiltInDriver::loadRoute() {
    route_.clear();
    along_.clear();
    // The active level's route: only the level being played is active, so the first active
    // "Route" is its own.
    br::GameObject* r = br::engine().find("Route");
    if (!r) {
        br::log("BuiltInDriver: no active \"Route\" in this scene");
        return false;
    }
    for (auto& c : r->children()) route_.push_back(c->transform().position());
    float s = 0;
    for (size_t i = 0; i < route_.size(); ++i) {
        if (i > 0) s += horizontal(route_[i], route_[i - 1]);
        along_.push_back(s);
    }
    // Start from the waypoint nearest to the bus.
    int seg = 0;
    // This first search covers the whole route, because the bus may start anywhere on it; later
    // steps search only near segment_.
    if (route_.size() >= 2)
        progress_ = project(transform().position(), seg, 0, static_cast<int>(route_.size()) - 2);
    segment_ = seg;
    return route_.size() >= 2;
}

// Finds the closest point on segments from..to and returns its distance along the route. For a
// segment from (0,0) to (10,0) and a point at (4,3), t is 0.4 and the gap 3, so the result is 4
// metres past the segment's start. If the range holds no segment it returns 0 and leaves segment
// unchanged.
float BuiltInDriver::project(const glm::vec3& p, int& segment, int from, int to) const {
    float best = 1e18f, bestS = 0;
    for (int i = std::max(0, from); i <= to && i + 1 < static_cast<int>(route_.size()); ++i) {
        const glm::vec2 a(route_[i].x, route_[i].z), b(route_[i + 1].x, route_[i + 1].z), q(p.x, p.z);
        const glm::vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 1e-9f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const float d = glm::length(q - (a + ab * t));
        // The small margin makes the earlier segment win a tie, as happens at a waypoint shared by
        // two segments.
        if (d < best - 1e-4f) {
            best = d;
            bestS = along_[i] + t * std::sqrt(len2);
            segment = i;
        }
    }
    return bestS;
}

glm::vec3 BuiltInDriver::pointAt(float s) const {
    if (route_.empty()) return transform().position();
    if (s <= 0) return route_.front();
    if (s >= along_.back()) return route_.back();
    // The segment holding s is the one with along_[i] <= s < along_[i + 1] (one only, as the arc
    // lengths never fall). Look-ups come in runs along the route: near the last one first.
    size_t i = segmentHint_;
    const auto holds = [&](size_t k) { return k + 1 < along_.size() && along_[k] <= s && s < along_[k + 1]; };
    if (!holds(i)) {
        if (holds(i + 1))
            ++i;
        else if (i > 0 && holds(i - 1))
            --i;
        else
            i = static_cast<size_t>(std::upper_bound(along_.begin(), along_.end(), s) - along_.begin()) - 1;
    }
    segmentHint_ = i;
    const float len = along_[i + 1] - along_[i];
    const float t = len > 1e-6f ? (s - along_[i]) / len : 0.0f;
    return glm::mix(route_[i], route_[i + 1], t);
}

float BuiltInDriver::curvatureAt(float s) const {
    // Heading change over a few metres of route, per metre.
    const float h = 3.0f;
    const glm::vec3 a = pointAt(s - h), b = pointAt(s), c = pointAt(s + h);
    const glm::vec2 d1(b.x - a.x, b.z - a.z), d2(c.x - b.x, c.z - b.z);
    const float l1 = glm::length(d1), l2 = glm::length(d2);
    // Beyond either end of the route pointAt repeats the end point, which leaves no heading to
    // compare, so the route counts as straight there.
    if (l1 < 1e-3f || l2 < 1e-3f) return 0.0f;
    const float cross = d1.x * d2.y - d1.y * d2.x;
    const float angle = std::atan2(std::abs(cross), glm::dot(d1, d2));
    return angle / (0.5f * (l1 + l2));
}

float BuiltInDriver::speedLimitAhead(float speed) const {
    const br::VehicleController* v = getComponent<br::VehicleController>();
    const float cruise = std::min(kCruiseKmh, v ? v->topSpeedKmh * 0.85f : kCruiseKmh) / 3.6f;
    float limit = cruise;
    // The planned stopping distance plus 20 metres, so a limit comes into view before braking for
    // it must begin.
    const float horizonLen = 20.0f + speed * speed / (2 * kPlanDecel);
    const float total = along_.empty() ? 0.0f : along_.back();
    for (float d = 0; d <= horizonLen; d += 2.0f) {
        const float s = progress_ + d;
        float local = cruise;
        if (s >= total - 0.5f) local = 0;  // the route's end
        const float k = curvatureAt(s);
        if (k > 1e-4f) local = std::min(local, std::sqrt(kCornerGrip / k));
        // A right-angle bend has a curvature near 0.52 and would allow about 1.75 m/s; the floor
        // lifts that to 2 so the bus keeps rolling. Only the route's end may ask for zero.
        local = std::max(local, s >= total - 0.5f ? 0.0f : 2.0f);
        limit = std::min(limit, std::sqrt(local * local + 2 * kPlanDecel * d));
    }
    // The parking zone: creep in and stop with the bus's centre on the zone's centre.
    if (zone_.object.get()) {
        // Outside the last 10 metres this is a braking curve that reaches 2.2 m/s at that mark.
        // Inside, speed falls with the square root of the distance: 2.5 metres out it is half, 1.1
        // m/s, and at or past the centre it is zero.
        const float d = zone_.along - progress_;
        float z;
        if (d > kApproachRun)
            z = std::sqrt(kApproachMs * kApproachMs + 2 * kPlanDecel * (d - kApproachRun));
        else
            z = kApproachMs * std::sqrt(std::max(d, 0.0f) / kApproachRun);
        limit = std::min(limit, z);
    }
    return limit;
}

// Takes the heading across 2 metres of route and turns it a quarter to the right: travel along +z
// gives +x.
glm::vec3 BuiltInDriver::sideAt(float s) const {
    glm::vec3 d = pointAt(s + 1.0f) - pointAt(s - 1.0f);
    d.y = 0;
    const float len = glm::length(d);
    return len > 1e-4f ? glm::vec3(d.z, 0, -d.x) / len : transform().right();
}

BuiltInDriver::Block BuiltInDriver::corridor(float offset, float from, float to) const {
    Block worst = Block::None;
    const float ground = transform().position().y;
    const br::Rigidbody* self = getComponent<br::Rigidbody>();
    for (float s = from; s < to; s += 4.0f) {
        const float e = std::min(s + 4.0f, to);
        const glm::vec3 side = sideAt(s);
        glm::vec3 a = pointAt(s) + side * offset, b = pointAt(e) + sideAt(e) * offset;
        glm::vec3 dir = b - a;
        dir.y = 0;
        const float len = glm::length(dir);
        if (len < 1e-3f) break;
        dir /= len;
        // Low rays, close enough together that a cone cannot slip between them, find kerb-high
        // things; high ones find car bodies.
        constexpr int kLow = 8, kHigh = 3;
        // One box round all of the segment's rays first: on an open road nothing but the bus is in it.
        const float half = 0.5f * (width_ + 0.3f);
        glm::vec3 lo = glm::min(glm::min(a - side * half, a + side * half),
                                glm::min(a - side * half + dir * len, a + side * half + dir * len));
        glm::vec3 hi = glm::max(glm::max(a - side * half, a + side * half),
                                glm::max(a - side * half + dir * len, a + side * half + dir * len));
        lo.y = ground + 0.2f;
        hi.y = ground + 1.0f;
        if (!br::engine().physics().mayHitInBox(lo - glm::vec3(0.01f), hi + glm::vec3(0.01f), self)) continue;
        for (int k = 0; k < kLow + kHigh; ++k) {
            const bool low = k < kLow;
            const float t = low ? k / float(kLow - 1) : (k - kLow) / float(kHigh - 1);
            const float across = (t - 0.5f) * (width_ + 0.3f);
            br::RaycastHit hit;
            glm::vec3 origin = a + side * across;
            origin.y = ground + (low ? 0.2f : 1.0f);
            if (!br::engine().physics().raycast(origin, dir, len, hit)) continue;
            const br::GameObject& o = hit.collider->gameObject();
            br::Rigidbody* rb = hit.collider->attachedRigidbody();
            if (rb && &rb->gameObject() == &gameObject()) continue;
            const br::GameObject& owner = rb ? rb->gameObject() : o;
            const bool blocker = owner.tag == "AIcars" || owner.tag == "obstacle" ||
                                 owner.tag == "crashPoint" || o.tag == "AIcars" || o.tag == "obstacle" ||
                                 o.tag == "crashPoint";
            if (!blocker) continue;
            // A loose cone lies where it lies: drive round it, as round a fixed one.
            const bool cone = owner.tag == "obstacle" || o.tag == "obstacle";
            if (rb && !cone) return Block::Moving;
            worst = Block::Fixed;
        }
    }
    return worst;
}

void BuiltInDriver::closeFrozenPages() {
    // Unscaled time keeps this check running while the time scale is zero. The "petrolhelp" button
    // is clicked whether or not the level is frozen, and at most one button is clicked per check.
    const double now = br::engine().unscaledTime();
    if (now < nextPageCheck_) return;
    nextPageCheck_ = now + 0.25;
    const bool frozen = br::engine().timeScale() == 0.0f;
    refreshLists();
    for (br::UIButton* b : buttons_) {
        if (!b->isActiveAndEnabled() || !b->interactable) continue;
        const bool help = b->onClick.component == "helpnew" && b->onClick.handler == "Helpbtn";
        const bool fuel = b->onClick.component == "petrolhelp" && b->onClick.handler == "Helpbtn";
        if ((help && frozen) || fuel) {
            b->click();
            return;
        }
    }
}

// The lists hold plain pointers, valid only while the structure version is unchanged, so this must
// run before each use of them.
void BuiltInDriver::refreshLists() {
    br::Engine& e = br::engine();
    if (listsVersion_ == e.structureVersion()) return;
    buttons_ = e.findAllComponents<br::UIButton>();
    zones_ = e.findAllComponents<ParkingTrigger>();
    listsVersion_ = e.structureVersion();
}

void BuiltInDriver::findZone() {
    br::GameObject* current = zone_.object.get();
    if (current && current->activeInHierarchy()) return;
    zone_ = {};
    float best = 1e9f;
    refreshLists();
    for (ParkingTrigger* p : zones_) {
        if (passes(*p)) continue;
        br::GameObject& o = p->gameObject();
        glm::vec3 c = o.transform().position();
        if (auto* box = o.getComponent<br::BoxCollider>()) c = o.transform().transformPoint(box->center);
        int seg = 0;
        const float s = project(c, seg, 0, static_cast<int>(route_.size()) - 2);
        // Only a zone still ahead of the bus (or the one it stands in) can be driven to.
        if (s < progress_ - 3.0f) continue;
        if (s - progress_ < best) {
            best = s - progress_;
            zone_.object = &o;
            zone_.along = s;
        }
    }
}

bool BuiltInDriver::passes(const ParkingTrigger& zone) const {
    return std::find(passStops.begin(), passStops.end(), zone.stopNumber()) != passStops.end();
}

float BuiltInDriver::passingOffset() const {
    for (const ParkingTrigger* p : zones_) {
        if (!p->gameObject().activeInHierarchy() || !passes(*p)) continue;
        int seg = 0;
        const float s = project(p->transform().position(), seg, 0, static_cast<int>(route_.size()) - 2);
        if (s - progress_ < kPassBefore && progress_ - s < kPassAfter) return kPassLane;
    }
    return 0.0f;
}

void BuiltInDriver::update() {
    closeFrozenPages();
}

void BuiltInDriver::fixedUpdate() {
    br::VehicleController* vehicle = getComponent<br::VehicleController>();
    br::Rigidbody* rb = getComponent<br::Rigidbody>();
    if (!vehicle || !rb) return;
    if (route_.size() < 2 && !loadRoute()) {
        vehicle->setAutopilotInputs(0, 0, 0, false);
        state_ = "finished";
        return;
    }
    const float v = vehicle->speedKmh() / 3.6f;

    // Where the bus is along the route (searching near where it was, so loops do not confuse it).
    int seg = segment_;
    progress_ = project(transform().position(), seg, segment_ - 2, segment_ + 12);
    segment_ = seg;
    waypoint_ = std::min(seg + 1, static_cast<int>(route_.size()) - 1);
    findZone();

    // The level has failed: a player has no controls any more, so the driver stops too.
    if (br::GameObject* fail = JControlledCar::levelfailpage.get(); fail && fail->activeInHierarchy()) {
        state_ = "failed";
        targetSpeed_ = 0;
        vehicle->setAutopilotInputs(0, 1, 0, false);
        return;
    }

    // Held by the game (bus stop, fuel station, its controls hidden): let go of everything and wait.
    if (rb->drag >= kHoldDrag || rb->isKinematic || !br::VehicleController::inputAllowed()) {
        state_ = "held";
        targetSpeed_ = 0;
        vehicle->setAutopilotInputs(0, 0, 0, false);
        return;
    }

    // Steering: pure pursuit from the rear axle to a point ahead that moves out with speed.
    const float lookAhead = std::clamp(wheelbase_ * 0.9f + 0.7f * std::abs(v), 6.0f, 22.0f);
    const glm::vec3 rear = transform().transformPoint({0, 0, rearAxle_});
    int rseg = seg;
    const float rearS = project(rear, rseg, seg - 4, seg + 4);
    const float passing = passingOffset();
    const glm::vec3 goal = pointAt(rearS + lookAhead) + sideAt(rearS + lookAhead) * (offset_ + passing);
    const glm::vec3 local = transform().inverseTransformPoint(goal) - glm::vec3(0, 0, rearAxle_);
    const float alpha = std::atan2(local.x, std::max(local.z, 0.1f));
    const float delta = std::atan(2.0f * wheelbase_ * std::sin(alpha) / lookAhead);  // radians, + right
    const float top = std::max(vehicle->topSpeedKmh, 1.0f) / 3.6f;
    const float authority =
        vehicle->maxSteerAngle * (1.0f - 0.65f * std::clamp(std::abs(v) / top, 0.0f, 1.0f));
    const float steer = std::clamp(glm::degrees(delta) / std::max(authority, 1.0f), -1.0f, 1.0f);

    // Speed: corners, the stop, the route's end, and anything in the way.
    targetSpeed_ = speedLimitAhead(v);
    if (passing != 0) targetSpeed_ = std::min(targetSpeed_, kPassMs);
    state_ = zone_.object.get() && zone_.along - progress_ < 40.0f ? "stopping" : "driving";
    const float nose = progress_ + front_ + 0.5f;
    const float look = v * v / (2 * 2.0f) + 8.0f;
    Block ahead = corridor(offset_, nose, nose + look);
    const bool mayReturn = offset_ != 0 && corridor(0, progress_ - back_, nose + look) == Block::None;
    if (ahead == Block::Fixed || mayReturn) {
        // Something fixed in the way (or the way back is clear): the nearest line past it.
        for (float o : {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -1.5f, 2.0f, -2.0f}) {
            if (corridor(o, progress_ - back_, nose + look + 6.0f) == Block::None) {
                offset_ = o;
                ahead = Block::None;
                break;
            }
        }
        if (ahead == Block::None && std::abs(offset_) > 0)
            targetSpeed_ = std::min(targetSpeed_, 12.0f / 3.6f);
    }
    if (ahead != Block::None) {
        targetSpeed_ = 0;
        state_ = "blocked";
    }
    if (progress_ >= along_.back() - 0.5f) state_ = "finished";

    float throttle = 0, brake = 0;
    const float err = targetSpeed_ - v;
    if (targetSpeed_ < 0.05f && v < 0.3f) {
        brake = 1;  // stand still
    } else if (err > 0) {
        // What keeps the speed against the drag, plus a push towards the target.
        const float drag = std::min(rb->drag, 1.0f);
        const float hold = drag * v / (1.25f + drag * std::max(v, 0.0f));
        throttle = std::clamp(hold + 0.6f * err, 0.0f, 1.0f);
    } else if (err < -0.3f) {
        brake = std::clamp(-err * 0.5f, 0.0f, 1.0f);
    }
    vehicle->setAutopilotInputs(throttle, brake, steer, false);
}

BR_COMPONENT(BuiltInDriver) {}
