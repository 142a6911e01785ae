#pragma once
// The figures the bus selection screen shows for a bus, read from the bus's own prefab (the one
// the level drives), so that what the price buys is what the road gives.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

struct BusFigures {
    float topSpeedKmh = 0;
    float pullAway = 0;      // m/s² at full throttle from standstill
    float zeroTo40 = 0;      // seconds from standstill to 40 km/h
    float lengthMetres = 0;  // the body's solid box
    int seats = 0;

    // Read from a driveable bus prefab ({"object": ..., "figures": {"seats": N}}); none when the
    // prefab lacks the vehicle, its body or its wheels.
    static std::optional<BusFigures> fromPrefab(const nlohmann::json& prefab);
    // "TOP SPEED 48 KM/H" and the like, one line per figure.
    std::string topSpeedText() const;
    std::string accelerationText() const;
    std::string lengthText() const;
    std::string seatsText() const;
};
