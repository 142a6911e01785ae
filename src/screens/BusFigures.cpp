/*
 * Works out a bus's display figures from its prefab JSON and turns each into a line of text.
 * fromPrefab finds the vehicle and rigid body among the root's components, adds up the pull of the
 * wheels among its direct children, and divides by mass for the acceleration. The text methods
 * only format the stored results, so they need a BusFigures that fromPrefab has filled.
 */
#include "screens/BusFigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/vehicle/VehicleController.h"

namespace {

// The first component of the type wins. The pointer leads into obj, so it is valid only while that
// JSON lives unchanged.
const nlohmann::json* component(const nlohmann::json& obj, const char* type) {
    if (!obj.contains("components") || !obj["components"].is_array()) return nullptr;
    for (const auto& c : obj["components"])
        if (c.is_object() && c.value("type", "") == type) return &c;
    return nullptr;
}

// A value of the wrong type counts as missing and gives the fallback, where a plain get would
// throw.
float number(const nlohmann::json& c, const char* key, float fallback) {
    return c.contains(key) && c[key].is_number() ? c[key].get<float>() : fallback;
}

std::string format(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

}  // namespace

std::optional<BusFigures> BusFigures::fromPrefab(const nlohmann::json& prefab) {
    if (!prefab.is_object() || !prefab.contains("object") || !prefab["object"].is_object())
        return std::nullopt;
    const nlohmann::json& bus = prefab["object"];
    const nlohmann::json* vehicle = component(bus, "VehicleController");
    const nlohmann::json* body = component(bus, "Rigidbody");
    if (!vehicle || !body || !bus.contains("children") || !bus["children"].is_array()) return std::nullopt;
    const br::VehicleController defaults;
    BusFigures f;
    f.topSpeedKmh = number(*vehicle, "topSpeedKmh", defaults.topSpeedKmh);
    const float torque = number(*vehicle, "motorTorque", defaults.motorTorque);
    const float mass = number(*body, "mass", 1.0f);

    // The driven wheels as the controller picks them: the listed ones, else the rear axles.
    const bool listed = vehicle->contains("driveWheels") && (*vehicle)["driveWheels"].is_array() &&
                        !(*vehicle)["driveWheels"].empty();
    int wheels = 0, driven = 0;
    float drivenPull = 0, allPull = 0;  // N at the road of the wheels' full torque
    for (const auto& child : bus["children"]) {
        if (!child.is_object()) continue;
        if (const nlohmann::json* w = component(child, "WheelCollider")) {
            // The floor keeps a zero or negative radius from breaking the division below.
            const float radius = std::max(0.05f, number(*w, "radius", 0.5f));
            const float z = child.contains("position") && child["position"].is_array() &&
                                    child["position"].size() == 3 && child["position"][2].is_number()
                                ? child["position"][2].get<float>()
                                : 0.0f;
            ++wheels;
            allPull += torque / radius;
            bool isDriven = z < 0;
            if (listed) {
                isDriven = false;
                // The slash makes the whole last path segment match: "Bus/WheelRL" picks the child
                // "WheelRL", but not one called "RL".
                for (const auto& path : (*vehicle)["driveWheels"])
                    if (path.is_string() && path.get<std::string>().ends_with("/" + child.value("name", "")))
                        isDriven = true;
            }
            if (isDriven) {
                ++driven;
                drivenPull += torque / radius;
            }
        }
        if (child.value("name", "") == "mainBus")
            if (const nlohmann::json* box = component(child, "BoxCollider");
                box && box->contains("size") && (*box)["size"].is_array() && (*box)["size"].size() == 3 &&
                (*box)["size"][2].is_number())
                f.lengthMetres = (*box)["size"][2].get<float>();
    }
    // The length stays 0 unless a "mainBus" child has a usable box, so a bus without one gives no
    // figures either.
    if (wheels == 0 || mass <= 0 || f.lengthMetres <= 0) return std::nullopt;
    // The fallback also applies when the listed paths match no wheel.
    const float pull = driven > 0 ? drivenPull : allPull;  // no rear wheel: every wheel drives
    f.pullAway = std::min(br::VehicleController::kPullAway, pull / mass);
    // 40 km/h is 11.1 m/s. Two driven wheels with torque 1000 and radius 0.5 pull 4000 N; at mass
    // 2000 that is 2 m/s², if under the cap, and 5.6 s.
    f.zeroTo40 = f.pullAway > 0 ? (40.0f / 3.6f) / f.pullAway : 0.0f;
    if (prefab.contains("figures") && prefab["figures"].is_object())
        f.seats = prefab["figures"].value("seats", 0);
    return f;
}

std::string BusFigures::topSpeedText() const {
    return format("TOP SPEED  %.0f KM/H", topSpeedKmh);
}

std::string BusFigures::accelerationText() const {
    // Rounding first sends halves upwards: 6.5 shows as 7, where %.0f alone would normally print
    // 6.
    return format("0-40 KM/H  %.0f S", std::round(zeroTo40));
}

std::string BusFigures::lengthText() const {
    return format("LENGTH  %.1f M", lengthMetres);
}

std::string BusFigures::seatsText() const {
    return "SEATS  " + std::to_string(seats);
}
