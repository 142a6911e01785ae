#pragma once
// The built-in driver ("autopilot" of the headless runner): takes over the bus of the level scene
// and drives the level's route through the bus's own vehicle inputs only. It closes a help page
// that holds the level frozen, follows the route with pure-pursuit steering, slows for corners,
// creeps into the active bus stop's parking zone and stops on its centre, waits while the bus is
// held (bus stop, fuel station), and brakes for traffic or obstacles ahead.
//
// The route of a level: the level object's child "Route", whose children are waypoints on the
// lane centre in driving order, through the centre of each parking zone and each fuel station.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace br {
class UIButton;
class VehicleController;
}  // namespace br
class ParkingTrigger;

class BuiltInDriver : public br::Component {
public:
    // Attaches to (on) or leaves (off) the bus of the current scene; false with a reason when
    // there is no bus (an object tagged "Player" with a VehicleController).
    static bool engage(bool on, std::string& reason);
    // Stops (by number) to pass by in the other lane instead of serving them, as a player in a
    // hurry might; kept for the driver's next take-overs.
    static inline std::vector<int> passStops;

    // --- state, for tests ---
    int currentWaypoint() const { return waypoint_; }
    const std::string& state() const {
        return state_;
    }  // "driving", "stopping", "held", "blocked", "failed", "finished"
    float progress() const { return progress_; }  // metres along the route
    size_t routeSize() const { return route_.size(); }

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onDestroy() override;

private:
    struct Zone {
        br::Ref<br::GameObject> object;
        float along = 0;  // metres along the route to the zone's centre
    };
    bool loadRoute();
    void measureBus();
    void closeFrozenPages();
    void findZone();
    float project(const glm::vec3& p, int& segment, int from, int to) const;
    glm::vec3 pointAt(float s) const;
    float curvatureAt(float s) const;
    float speedLimitAhead(float speed) const;
    // What stands in a lane of the bus's width `offset` metres right of the route between two
    // route distances: nothing, something fixed (cones, barriers: drive round them), or a body
    // that moves (traffic: wait for it).
    enum class Block { None, Fixed, Moving };
    Block corridor(float offset, float from, float to) const;
    glm::vec3 sideAt(float s) const;

    std::vector<glm::vec3> route_;
    std::vector<float> along_;        // arc length at each waypoint
    mutable size_t segmentHint_ = 0;  // where pointAt last found its segment
    int waypoint_ = 0;
    int segment_ = 0;
    float progress_ = 0;
    float targetSpeed_ = 0;
    std::string state_ = "driving";
    Zone zone_;
    // The bus: its length ahead of and behind the root, the rear axle, the wheelbase.
    float front_ = 6, back_ = 6, rearAxle_ = -3, wheelbase_ = 6, width_ = 2.5f;
    double nextPageCheck_ = 0;
    // The scene's active buttons and parking zones in scene order, kept while the scene's structure
    // (what is active, created or destroyed) stays as it was.
    std::vector<br::UIButton*> buttons_;
    std::vector<ParkingTrigger*> zones_;
    uint64_t listsVersion_ = 0;
    void refreshLists();
    float offset_ = 0;  // metres right of the route, to pass something fixed
    // Metres right of the route to pass a stop the driver must not serve (0 when none is near).
    float passingOffset() const;
    bool passes(const ParkingTrigger& zone) const;
};
