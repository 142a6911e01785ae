#pragma once
// A recorded attempt of a level: what it started from, every frame's input, its stop times and the
// bus's path. The best run of each level and bus is kept in the progress store's recordings.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/store/PrefsStore.h"

namespace runs {

struct RunPose {
    float t = 0;  // level time, seconds
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// What the advertisements did during a run, as its trace had it: an "ad", "ad-net" or wrapper "log"
// event, or "hold" ({"held": true or false}: a card stopped or released the game's time). `frame` is the
// number of frames recorded when it happened and `at` the number of the run's other trace events of that
// frame before it, so that a replay gives each one back at the very place it had.
struct RunAdEvent {
    uint32_t frame = 0;
    uint32_t at = 0;
    std::string event;
    nlohmann::json fields;
    bool operator==(const RunAdEvent&) const = default;
};

struct RunRecord {
    int level = 0;      // 1 to catalog::levels()
    std::string bus;    // the chosen bus, as the store names it ("truck5")
    std::string build;  // buildFingerprint() of the game that recorded it
    // What the run starts from, taken as the level scene starts: the random state, the screen, the
    // engine's clocks, the game's shared values and the whole key-value store (so that settings and
    // progress replay exactly).
    std::array<uint64_t, 4> random{};
    int screenWidth = 0, screenHeight = 0;
    br::Engine::Clock clock;
    float listenerVolume = 1;
    nlohmann::json shared = nlohmann::json::object();  // "Class.name" -> value
    std::vector<std::pair<std::string, br::PrefValue>> store;
    double finishSeconds = 0;        // the time the game records as the level's time
    std::vector<float> stopSeconds;  // level time at which each stop was completed
    std::vector<uint8_t> inputs;     // the encoded frames (InputRecorder)
    // The built-in driver taken on or off: index of the frame it happened before, and on/off.
    std::vector<std::pair<uint32_t, bool>> driver;
    std::vector<RunPose> poses;   // the bus root's pose every 0.1 s of level time
    std::vector<RunAdEvent> ads;  // in the order they happened
};

// Identifies the game's behaviour: a hash of the scene data, the prefabs and the level files, a
// version of the recording format and the compiler and maths identity. A run recorded by another
// build may not replay exactly, so it is never replayed.
const std::string& buildFingerprint();

// A run's bytes: a magic, a checksum of the body and the body (CBOR).
std::vector<uint8_t> encodeRun(const RunRecord& run);
// Nothing for bytes that are not a whole run: damaged (the checksum fails), of another envelope, or
// holding any value a real run cannot hold.
std::optional<RunRecord> decodeRun(const std::vector<uint8_t>& bytes);
// The bytes of a run whose body is the given CBOR (what encodeRun ends with; for tools and tests).
std::vector<uint8_t> sealRun(const uint8_t* body, size_t size);
// Bytes of a run in an envelope of another version of the game (older or newer).
bool isRunOfAnotherFormat(const std::vector<uint8_t>& bytes);

// The best run of a level and bus, if one is stored and was recorded by this build (else none; a run of
// another build is removed, with a log line).
std::optional<RunRecord> bestRun(br::PrefsStore& store, int level, const std::string& bus);
// Stores the run if no run of its level and bus is stored (by this build) or it is faster than that one.
bool offerRun(br::PrefsStore& store, const RunRecord& run);

// The run being recorded now (null outside a level): its stopSeconds and poses grow as the level goes on
// (its inputs are filled in when it finishes).
const RunRecord* currentRun();
// The attempt that finished last, whole (its frames included), whether or not it set a best time:
// what the level-complete screen offers to watch. Null until one finishes; a replay's own attempt
// never takes its place. setFinishedRun puts one in place (or none).
const RunRecord* finishedRun();
void setFinishedRun(std::optional<RunRecord> run);

// The level clock the player sees, which runs are recorded on: none until the player starts.
std::optional<float> levelTime(br::Engine& e);

// The game's shared values that hold plain values ("Class.name" -> value), and setting them back.
nlohmann::json sharedValues();
void setSharedValues(const nlohmann::json& values);

// Records every attempt of a level from now on (called once at start-up, for the window and the
// headless runner alike); a finished attempt that sets a best time is offered to the store.
void installRecorder(br::Engine& engine);

}  // namespace runs
