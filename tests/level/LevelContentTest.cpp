// The shipped levels checked as a player would find them, level by level, on the real colliders:
// every fuel station comes before the level's last stop, the reminder, the station and the
// empty-tank barrier reach across everything a bus can drive on, no way over open ground leads round
// them, traffic never runs through them, each traffic car can be taken out alone, and the ground
// ends in a wall that stops a bus instead of a drop.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

#include "controls/helpnew.h"
#include "level/AICarScript.h"
#include "level/LevelTestSupport.h"
#include "platform/motion/Physics.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Catalog.h"

namespace {

constexpr float kProbeHeight = 1.0f;  // bus-body height above the road

struct Level {
    std::unique_ptr<br::Engine> engine;
    br::GameObject* root = nullptr;
    std::vector<glm::vec3> route;
    std::vector<float> along;

    explicit Level(int n) {
        if (!leveltest::startShippedLevel(engine, n)) return;
        root = engine->find("Level" + std::to_string(n));
        if (br::GameObject* r = root ? root->findChild("Route") : nullptr)
            for (auto& c : r->children()) route.push_back(c->transform().position());
        for (size_t i = 0; i < route.size(); ++i)
            along.push_back(i == 0 ? 0.0f : along.back() + glm::distance(route[i], route[i - 1]));
    }

    // Distance along the route of the point nearest to p.
    float alongOf(const glm::vec3& p) const {
        float best = 1e30f, s = 0;
        for (size_t i = 0; i + 1 < route.size(); ++i) {
            const glm::vec2 a(route[i].x, route[i].z), b(route[i + 1].x, route[i + 1].z), q(p.x, p.z);
            const float len2 = glm::dot(b - a, b - a);
            const float t = len2 > 0 ? std::clamp(glm::dot(q - a, b - a) / len2, 0.0f, 1.0f) : 0.0f;
            const float d = glm::distance(q, a + (b - a) * t);
            if (d < best) {
                best = d;
                s = along[i] + t * std::sqrt(len2);
            }
        }
        return s;
    }

    // The route point `s` metres along the route (clamped to its ends).
    glm::vec3 pointAt(float s) const {
        for (size_t i = 0; i + 1 < route.size(); ++i)
            if (along[i + 1] >= s) {
                const float seg = along[i + 1] - along[i];
                return glm::mix(route[i], route[i + 1],
                                seg > 0 ? std::clamp((s - along[i]) / seg, 0.0f, 1.0f) : 0.0f);
            }
        return route.back();
    }

    // Distance to the first solid collider along a horizontal ray, or a negative value.
    float solidAt(glm::vec3 from, glm::vec3 dir, float length) const {
        br::RaycastHit hit;
        if (!engine->physics().raycast(from, dir, length, hit)) return -1.0f;
        return hit.distance;
    }
};

// How far the box collider of `o` reaches from the point p along the object's right axis, to the
// right (+) and to the left (-).
void reach(const br::GameObject& o, const glm::vec3& p, float& left, float& right) {
    const auto* box = o.getComponent<br::BoxCollider>();
    const br::Transform& t = o.transform();
    const float c = glm::dot(t.transformPoint(box->center) - p, t.right());
    const float half = box->size.x * t.lossyScale().x * 0.5f;
    right = c + half;
    left = half - c;
}

bool segmentsCross(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    auto cross = [](glm::vec2 u, glm::vec2 v) { return u.x * v.y - u.y * v.x; };
    const float d1 = cross(b - a, c - a), d2 = cross(b - a, d - a), d3 = cross(d - c, a - c),
                d4 = cross(d - c, b - c);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// The long axis of a box-collider object on the ground, as a 2D segment.
void footprint(const br::GameObject& o, glm::vec2& a, glm::vec2& b) {
    const auto* box = o.getComponent<br::BoxCollider>();
    const br::Transform& t = o.transform();
    const bool alongX = box->size.x >= box->size.z;
    const glm::vec3 half =
        t.transformDirection(alongX ? glm::vec3(box->size.x / 2, 0, 0) : glm::vec3(0, 0, box->size.z / 2));
    const glm::vec3 c = t.transformPoint(box->center);
    a = {c.x - half.x, c.z - half.z};
    b = {c.x + half.x, c.z + half.z};
}

// The level's ground as a bus finds it: cell centres 1 m apart over the whole ground, two
// neighbouring centres joined where no solid collider crosses the line between them at the
// height of a bus's body. Each line is walked both ways, so that a surface is found wherever a
// ray leaves a body as well as where it enters one. Moving bodies (the bus, traffic) are looked
// through; so are triggers, except the one the caller names, which counts as solid. Whatever a
// single height misses can only join more of the ground, never part it.
class GroundGrid {
public:
    GroundGrid(br::Engine& engine, glm::vec2 lo, glm::vec2 hi, const br::Collider* solidTrigger)
        : engine_(engine),
          solidTrigger_(solidTrigger),
          lo_(lo),
          nx_(static_cast<int>(hi.x - lo.x)),
          nz_(static_cast<int>(hi.y - lo.y)),
          openX_(static_cast<size_t>(nx_ * nz_), 1),
          openZ_(static_cast<size_t>(nx_ * nz_), 1) {
        for (float way : {1.0f, -1.0f}) {
            for (int iz = 0; iz < nz_; ++iz) cut({0, iz}, {1, 0}, nx_, way, openX_);
            for (int ix = 0; ix < nx_; ++ix) cut({ix, 0}, {0, 1}, nz_, way, openZ_);
        }
    }

    // Every cell reached from the cell of p over open neighbours.
    std::vector<uint8_t> reach(const glm::vec3& p) const {
        std::vector<uint8_t> seen(openX_.size(), 0);
        std::vector<int> todo{index(p)};
        seen[static_cast<size_t>(todo[0])] = 1;
        while (!todo.empty()) {
            const int c = todo.back();
            todo.pop_back();
            const int ix = c % nx_, iz = c / nx_;
            auto visit = [&](int n, bool open) {
                if (open && !seen[static_cast<size_t>(n)]) {
                    seen[static_cast<size_t>(n)] = 1;
                    todo.push_back(n);
                }
            };
            if (ix + 1 < nx_) visit(c + 1, openX_[static_cast<size_t>(c)]);
            if (ix > 0) visit(c - 1, openX_[static_cast<size_t>(c - 1)]);
            if (iz + 1 < nz_) visit(c + nx_, openZ_[static_cast<size_t>(c)]);
            if (iz > 0) visit(c - nx_, openZ_[static_cast<size_t>(c - nx_)]);
        }
        return seen;
    }
    int index(const glm::vec3& p) const {
        const int ix = std::clamp(static_cast<int>(std::floor(p.x - lo_.x)), 0, nx_ - 1);
        const int iz = std::clamp(static_cast<int>(std::floor(p.z - lo_.y)), 0, nz_ - 1);
        return iz * nx_ + ix;
    }

private:
    glm::vec3 centre(glm::ivec2 c) const { return {lo_.x + 0.5f + c.x, kProbeHeight, lo_.y + 0.5f + c.y}; }

    // Walks the line of `n` centres from `start` along `step` (backwards for way < 0), closing each
    // link that a solid surface crosses.
    void cut(glm::ivec2 start, glm::ivec2 step, int n, float way, std::vector<uint8_t>& open) const {
        const glm::vec3 first = centre(start), dir = glm::vec3(step.x, 0, step.y) * way;
        const float last = static_cast<float>(n - 1);
        float u = way > 0 ? 0.0f : last;  // where the walk stands, in centres from the first
        while (way > 0 ? u < last : u > 0) {
            br::RaycastHit hit;
            const glm::vec3 from = first + glm::vec3(step.x, 0, step.y) * u;
            if (!engine_.physics().raycast(from, dir, way > 0 ? last - u : u, hit, true)) return;
            const float at = u + way * hit.distance;
            if ((hit.collider->isTrigger && hit.collider != solidTrigger_) ||
                hit.collider->attachedRigidbody()) {
                u = at + way * 0.01f;  // look through it
                continue;
            }
            const int link =
                std::clamp(static_cast<int>(way > 0 ? std::floor(at) : std::ceil(at) - 1), 0, n - 2);
            open[static_cast<size_t>((start.y + step.y * link) * nx_ + start.x + step.x * link)] = 0;
            u = static_cast<float>(way > 0 ? link + 1 : link);
        }
    }

    br::Engine& engine_;
    const br::Collider* solidTrigger_;
    glm::vec2 lo_;
    int nx_, nz_;
    std::vector<uint8_t> openX_, openZ_;  // link to the next cell in +x, in +z
};

}  // namespace

// One table over all twenty levels: a row per level that breaks a rule, with what is wrong.
TEST(LevelContentTest, FuelStopsTrafficAndGroundEdgesHoldInEveryLevel) {
    std::ostringstream faults;
    for (int n = 1; n <= catalog::levels(); ++n) {
        Level lv(n);
        ASSERT_NE(lv.root, nullptr) << n;
        ASSERT_GE(lv.route.size(), 2u) << n;
        const int stops = LevelCharController::NumberOfBusStops[static_cast<size_t>(n - 1)];

        // Fuel: reachable, and neither the pumps nor the barrier can be passed beside them.
        if (br::GameObject* fuel = lv.root->findChild("Fuel")) {
            br::GameObject* station = fuel->findChild("FuelStation");
            br::GameObject* barrier = fuel->findChild("EmptyTankBarrier");
            br::GameObject* reminder = fuel->findChild("FuelReminder");
            br::GameObject* last = lv.root->findChild("BusStop_" + std::to_string(stops));
            last = last ? last->findChild("Position" + std::to_string(stops)) : nullptr;
            ASSERT_TRUE(station && barrier && reminder && last) << n;
            const float sStation = lv.alongOf(station->transform().position());
            const float sLast = lv.alongOf(last->transform().position());
            if (sStation >= sLast)
                faults << "level " << n << ": the fuel station (" << sStation
                       << " m) lies after the last stop (" << sLast << " m)\n";
            for (br::GameObject* piece : {reminder, station, barrier}) {
                // Probe just before the piece, at body height, out to both sides.
                const br::Transform& t = piece->transform();
                const glm::vec3 p = t.position() - t.forward() * (piece == barrier ? 1.0f : 0.0f) +
                                    glm::vec3(0, kProbeHeight, 0);
                const float toRight = lv.solidAt(p, t.right(), 80), toLeft = lv.solidAt(p, -t.right(), 80);
                float left = 0, right = 0;
                reach(*piece, p, left, right);
                if (toRight < 0 || toLeft < 0 || right < toRight - 0.5f || left < toLeft - 0.5f)
                    faults << "level " << n << ": " << piece->name << " reaches " << left << " m left and "
                           << right << " m right, solid scenery stands " << toLeft << " m left and "
                           << toRight << " m right (-1: none)\n";
            }
            // No traffic loop runs through the barrier or the fences of the fuel stretch.
            for (AICarScript* car : lv.engine->findAllComponents<AICarScript>()) {
                const auto& wps = car->waypoints;
                for (auto& piece : fuel->children()) {
                    if (piece->name != "EmptyTankBarrier" && piece->name.rfind("Fence", 0) != 0) continue;
                    glm::vec2 a, b;
                    footprint(*piece, a, b);
                    for (size_t i = 0; i < wps.size(); ++i) {
                        const br::GameObject* w0 = wps[i].get();
                        const br::GameObject* w1 = wps[(i + 1) % wps.size()].get();
                        if (!w0 || !w1) continue;
                        const glm::vec3 p = w0->transform().position(), q = w1->transform().position();
                        if (segmentsCross({p.x, p.z}, {q.x, q.z}, a, b)) {
                            faults << "level " << n << ": " << car->gameObject().name << "'s route crosses "
                                   << piece->name << "\n";
                            break;
                        }
                    }
                }
            }
        }

        // Each car can be taken out alone: its parent holds that car and nothing it shares.
        for (AICarScript* car : lv.engine->findAllComponents<AICarScript>()) {
            br::GameObject* parent = car->gameObject().parent();
            std::vector<AICarScript*> cars;
            if (parent) parent->getComponentsInChildren<AICarScript>(cars);
            bool holdsRoute = false;
            for (br::GameObject* o = car->waypointContainer.get(); o; o = o->parent())
                holdsRoute |= o == parent;
            if (!parent || cars.size() != 1 || holdsRoute || parent->name == "Traffic")
                faults << "level " << n << ": " << car->gameObject().name << " shares its parent "
                       << (parent ? parent->name : "(none)") << "\n";
        }

        // The ground is closed: from the route, every way out meets a wall before the ground ends.
        const br::GameObject* grass = lv.root->findChild("Ground")->findChild("Grass");
        const auto* box = grass->getComponent<br::BoxCollider>();
        const glm::vec3 c = grass->transform().transformPoint(box->center);
        const glm::vec2 lo(c.x - box->size.x / 2, c.z - box->size.z / 2),
            hi(c.x + box->size.x / 2, c.z + box->size.z / 2);
        int open = 0;
        for (size_t i = 3; i < lv.route.size(); i += 6) {
            for (int k = 0; k < 16; ++k) {
                const float a = static_cast<float>(k) * 6.2831853f / 16.0f;
                const glm::vec3 dir(std::sin(a), 0, std::cos(a));
                const glm::vec3 p = lv.route[i] + glm::vec3(0, kProbeHeight, 0);
                // Distance to the ground's edge along dir.
                float edge = 1e30f;
                if (dir.x > 1e-6f) edge = std::min(edge, (hi.x - p.x) / dir.x);
                if (dir.x < -1e-6f) edge = std::min(edge, (lo.x - p.x) / dir.x);
                if (dir.z > 1e-6f) edge = std::min(edge, (hi.y - p.z) / dir.z);
                if (dir.z < -1e-6f) edge = std::min(edge, (lo.y - p.z) / dir.z);
                if (lv.solidAt(p, dir, edge) < 0) ++open;
            }
        }
        if (open > 0) faults << "level " << n << ": " << open << " ways off the ground without a wall\n";
    }
    EXPECT_EQ(faults.str(), "");
}

// A bus driven straight at the edge of the map, full throttle, is stopped by the edge and stays
// on the ground. One level of each theme.
TEST(LevelContentTest, ABusDrivenOffTheMapIsStoppedByItsEdge) {
    for (int n : {1, 6, 11, 16}) {
        Level lv(n);
        ASSERT_NE(lv.root, nullptr) << n;
        br::GameObject* bus = lv.engine->findWithTag("Player");
        ASSERT_NE(bus, nullptr) << n;
        const br::GameObject* grass = lv.root->findChild("Ground")->findChild("Grass");
        const float edge =
            grass->transform().position().z - grass->getComponent<br::BoxCollider>()->size.z / 2;
        // Turned round at the start: behind the spawn there is only open ground to the south edge.
        bus->transform().setRotation(glm::quat(glm::radians(glm::vec3(0, 180, 0))));
        auto* vehicle = bus->getComponent<br::VehicleController>();
        ASSERT_NE(vehicle, nullptr);
        for (int f = 0; f < 60 * 70; ++f) {
            vehicle->setAutopilotInputs(1, 0, 0, false);
            lv.engine->frame(1.0 / 60.0);
        }
        const glm::vec3 p = bus->transform().position();
        EXPECT_GT(p.y, -0.5f) << "level " << n << ": the bus fell off the map";
        EXPECT_GT(p.z, edge) << "level " << n;
        EXPECT_LT(p.z, edge + 20) << "level " << n << ": it reached the edge";
    }
}

// The shipped bus, whose solid body is a child collider, is what the fuel pieces recognise: it
// refuels at the station, and without refuelling it runs into the barrier and fails the level.
TEST(LevelContentTest, TheShippedBusRefuelsAtTheStationAndIsStoppedByTheBarrier) {
    for (const char* target : {"FuelStation", "EmptyTankBarrier"}) {
        Level lv(3);
        ASSERT_NE(lv.root, nullptr);
        br::GameObject* bus = lv.engine->findWithTag("Player");
        br::GameObject* piece = lv.root->findChild("Fuel")->findChild(target);
        ASSERT_TRUE(bus && piece);
        const br::Transform& t = piece->transform();
        // 20 m before the piece, facing it.
        bus->transform().setPosition(t.position() - t.forward() * 20.0f);
        bus->transform().setRotation(t.rotation());
        auto* vehicle = bus->getComponent<br::VehicleController>();
        for (int f = 0; f < 60 * 8; ++f) {
            vehicle->setAutopilotInputs(0.6f, 0, 0, false);
            lv.engine->frame(1.0 / 60.0);
        }
        br::GameObject* barrier = lv.root->findChild("Fuel")->findChild("EmptyTankBarrier");
        br::GameObject* fail = lv.engine->findIncludingInactive("levelfailpage");
        if (std::string(target) == "FuelStation") {
            EXPECT_FALSE(barrier->activeSelf()) << "refuelled: the barrier is gone";
            EXPECT_FALSE(fail->activeSelf());
        } else {
            EXPECT_TRUE(barrier->activeSelf());
            EXPECT_TRUE(fail->activeSelf()) << "the empty tank failed the level";
        }
    }
}

// A bus that leaves the road anywhere before the fuel station finds no way over the ground to the
// road past the barrier except through the station and the barrier: on every level with fuel, the
// road 60 m before the station and the road 20 m past the barrier lie in separate pieces of open
// ground, while the first still reaches the station and the second the level's end.
TEST(LevelContentTest, TheFuelStretchCannotBeDrivenRoundOverTheGround) {
    std::ostringstream faults;
    int levelsWithFuel = 0;
    for (int n = 1; n <= catalog::levels(); ++n) {
        Level lv(n);
        ASSERT_NE(lv.root, nullptr) << n;
        br::GameObject* fuel = lv.root->findChild("Fuel");
        if (!fuel) continue;
        ++levelsWithFuel;
        br::GameObject* station = fuel->findChild("FuelStation");
        br::GameObject* barrier = fuel->findChild("EmptyTankBarrier");
        ASSERT_TRUE(station && barrier) << n;
        const br::GameObject* grass = lv.root->findChild("Ground")->findChild("Grass");
        const auto* box = grass->getComponent<br::BoxCollider>();
        const glm::vec3 c = grass->transform().transformPoint(box->center);
        const GroundGrid grid(*lv.engine, {c.x - box->size.x / 2, c.z - box->size.z / 2},
                              {c.x + box->size.x / 2, c.z + box->size.z / 2},
                              station->getComponent<br::BoxCollider>());

        const float sStation = lv.alongOf(station->transform().position());
        const float sBarrier = lv.alongOf(barrier->transform().position());
        const std::vector<uint8_t> before = grid.reach(lv.pointAt(sStation - 60));
        auto reached = [&](float s) { return before[static_cast<size_t>(grid.index(lv.pointAt(s)))] != 0; };
        if (!reached(sStation - 10))
            faults << "level " << n << ": the road 60 m before the station does not reach the station\n";
        if (reached(sBarrier + 20))
            faults << "level " << n << ": the road past the barrier (" << sBarrier + 20
                   << " m) is reached from 60 m before the station (" << sStation - 60 << " m) round them\n";
        const std::vector<uint8_t> after = grid.reach(lv.pointAt(sBarrier + 20));
        if (!after[static_cast<size_t>(grid.index(lv.route.back()))])
            faults << "level " << n << ": the road past the barrier does not reach the level's end\n";
    }
    EXPECT_GT(levelsWithFuel, 0);
    EXPECT_EQ(faults.str(), "");
}

// The people who stand about (townsfolk, walkers, the waiting passengers) stand on the pavement's
// top, the curb height of the level's road, not sunk into it. (The road's collider is flat: only its
// mesh shows the raised sidewalk, so the level file is what tells.)
TEST(LevelContentTest, PeopleStandOnThePavement) {
    std::ostringstream faults;
    for (int n = 1; n <= catalog::levels(); ++n) {
        const std::string file =
            std::string(BUSRIDE_ASSETS_DIR) + "/scenes/MainLevel/Level" + std::to_string(n) + ".json";
        std::ifstream in(file);
        ASSERT_TRUE(in) << file;
        const nlohmann::json level = nlohmann::json::parse(in);
        double curb = -1;
        int people = 0;
        const std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& o) {
            for (const auto& c : o.value("components", nlohmann::json::array()))
                if (c.contains("mesh") && c["mesh"].value("shape", "") == "road" && curb < 0)
                    curb = c["mesh"].value("curbHeight", 0.0);
            const std::string name = o.value("name", "");
            const bool standing = (name.rfind("Local", 0) == 0 || name.rfind("Walker", 0) == 0 ||
                                   (name.size() == 4 && name[0] == 'U' && name[2] == '_'));
            if (standing && o.contains("prefab")) {
                ++people;
                const double y = o["position"][1];
                if (std::abs(y - curb) > 0.005)
                    faults << "level " << n << ": " << name << " stands at " << y << " m, the pavement at "
                           << curb << " m\n";
            }
            for (const auto& ch : o.value("children", nlohmann::json::array())) visit(ch);
        };
        visit(level);
        EXPECT_GT(curb, 0.0) << "level " << n << " has no raised sidewalk";
        EXPECT_GT(people, 5) << "level " << n;
    }
    EXPECT_EQ(faults.str(), "");
}
