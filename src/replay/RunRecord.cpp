#include "replay/RunRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "controls/newsmoothfollow.h"
#include "level/JControlledCar.h"
#include "platform/Automation.h"
#include "platform/Registry.h"
#include "replay/ReplaySession.h"
#include "state/Catalog.h"
#include "state/SceneNames.h"

namespace runs {

namespace {

// Changes whenever what is stored or how a run is started changes.
constexpr const char* kFormat = "busride-run-2";
constexpr char kMagic[] = {'B', 'R', 'R', 'U', 'N', '1'};
constexpr float kPoseEvery = 0.1f;

uint64_t fnv1a(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

std::string runName(int level, const std::string& bus) {
    return std::to_string(level) + "/" + bus;
}

nlohmann::json clockJson(const br::Engine::Clock& c) {
    return {{"time", c.time},
            {"unscaledTime", c.unscaledTime},
            {"fixedTime", c.fixedTime},
            {"runOnTime", c.runOnTime},
            {"deltaTime", c.deltaTime},
            {"unscaledDeltaTime", c.unscaledDeltaTime},
            {"timeScale", c.timeScale},
            {"frame", c.frame},
            {"frameStarted", c.frameStarted},
            {"gameTimeHeld", c.gameTimeHeld}};
}

br::Engine::Clock clockOf(const nlohmann::json& j) {
    br::Engine::Clock c;
    c.time = j.at("time").get<double>();
    c.unscaledTime = j.at("unscaledTime").get<double>();
    c.fixedTime = j.at("fixedTime").get<double>();
    c.runOnTime = j.at("runOnTime").get<double>();
    c.deltaTime = j.at("deltaTime").get<float>();
    c.unscaledDeltaTime = j.at("unscaledDeltaTime").get<float>();
    c.timeScale = j.at("timeScale").get<float>();
    c.frame = j.at("frame").get<uint64_t>();
    c.frameStarted = j.at("frameStarted").get<bool>();
    c.gameTimeHeld = j.at("gameTimeHeld").get<bool>();
    return c;
}

}  // namespace

// The game's shared values that hold plain values: what the menus leave for the level to read.
nlohmann::json sharedValues() {
    nlohmann::json out = nlohmann::json::object();
    for (const br::ClassInfo* c : br::Registry::instance().all())
        for (const br::SharedInfo& v : c->shared)
            if (v.set) out[c->name + "." + v.name] = v.get();
    return out;
}

void setSharedValues(const nlohmann::json& values) {
    for (const br::ClassInfo* c : br::Registry::instance().all())
        for (const br::SharedInfo& v : c->shared)
            if (v.set)
                if (auto it = values.find(c->name + "." + v.name); it != values.end()) v.set(*it);
}

std::optional<float> levelTime(br::Engine& e) {
    newsmoothfollow* clock = newsmoothfollow::myScript.get();
    if (!clock || clock->gamestarted) return std::nullopt;
    return static_cast<float>(e.time()) - newsmoothfollow::startTime;
}

namespace {

// --- the attempt being recorded ---

struct Recorder {
    std::unique_ptr<RunRecord> run;
    br::InputRecorder frames;
    float nextPose = 0;
    bool replaying = false;             // the attempt is a replay: never offered
    std::optional<RunRecord> finished;  // the last finished attempt, for "Watch replay"
};

Recorder& recorder() {
    static Recorder r;
    return r;
}

void beginAttempt(br::Engine& e) {
    Recorder& r = recorder();
    auto run = std::make_unique<RunRecord>();
    const int level = e.prefs().getInt("CurrentLevel");
    run->level = level >= 1 && level <= catalog::kLevels ? level : 0;
    run->bus = JControlledCar::selectedbike.value_or("truck5");
    run->build = buildFingerprint();
    run->random = e.random().state();
    run->screenWidth = e.screenWidth();
    run->screenHeight = e.screenHeight();
    run->clock = e.clock();
    run->listenerVolume = e.listenerVolume();
    run->shared = sharedValues();
    run->store = e.prefs().all();
    r.run = std::move(run);
    r.frames.clear();
    r.nextPose = 0;
    r.replaying = ReplaySession::active() != nullptr;
}

void endAttempt(br::Engine& e, bool finished) {
    Recorder& r = recorder();
    if (!r.run) return;
    std::unique_ptr<RunRecord> run = std::move(r.run);
    if (!finished || r.replaying || run->level == 0) return;
    run->finishSeconds = newsmoothfollow::displayMinutes * 60 + newsmoothfollow::displaySeconds;
    run->inputs = r.frames.bytes();
    r.frames.clear();
    offerRun(e.prefs(), *run);
    r.finished = std::move(*run);
}

void onFrame(br::Engine& e, double delta, const br::Input& input) {
    Recorder& r = recorder();
    if (!r.run) return;
    if (ReplaySession* replay = ReplaySession::active()) replay->frameStarts(r.frames.frameCount());
    r.frames.add(delta, input);
    const auto t = levelTime(e);
    if (!t) return;
    while (r.run->stopSeconds.size() < static_cast<size_t>(std::max(0, JControlledCar::StopsReached)))
        r.run->stopSeconds.push_back(*t);
    newsmoothfollow* follow = newsmoothfollow::myScript.get();
    br::GameObject* bus = follow ? follow->truck.get() : nullptr;
    if (bus && *t + 1e-4f >= r.nextPose) {
        r.run->poses.push_back({*t, bus->transform().position(), bus->transform().rotation()});
        while (r.nextPose <= *t + 1e-4f) r.nextPose += kPoseEvery;
    }
}

}  // namespace

const std::string& buildFingerprint() {
    static const std::string print = [] {
        uint64_t h = 1469598103934665603ull;
        h = fnv1a(h, kFormat, std::strlen(kFormat));
#ifdef __VERSION__
        h = fnv1a(h, __VERSION__, std::strlen(__VERSION__));
#endif
        // The maths the game runs on, to the last bit.
        const double maths[] = {std::sin(0.7),      std::cos(1.9),         std::exp(1.1),  std::log(3.3),
                                std::pow(1.3, 2.7), std::atan2(0.4, -1.2), std::sqrt(2.0), std::tan(0.3)};
        h = fnv1a(h, maths, sizeof maths);
        const float mathsf[] = {std::sin(0.7f), std::atan2(0.4f, -1.2f), std::exp(1.1f),
                                std::pow(1.3f, 2.7f)};
        h = fnv1a(h, mathsf, sizeof mathsf);
        // The scenes, prefabs and resource tables the level is built from.
        namespace fs = std::filesystem;
        std::vector<fs::path> files;
        const fs::path root =
            br::Engine::current() ? br::Engine::current()->resources().assetsDir() : br::defaultAssetsDir();
        for (const char* dir : {"scenes", "resources"}) {
            std::error_code ec;
            for (fs::recursive_directory_iterator it(root / dir, ec), end; !ec && it != end; it.increment(ec))
                if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            const std::string rel = fs::relative(f, root).generic_string();
            h = fnv1a(h, rel.data(), rel.size());
            std::ifstream in(f, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            const std::string bytes = text.str();
            h = fnv1a(h, bytes.data(), bytes.size());
        }
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
        return std::string(hex);
    }();
    return print;
}

std::vector<uint8_t> encodeRun(const RunRecord& run) {
    nlohmann::json j;
    j["level"] = run.level;
    j["bus"] = run.bus;
    j["build"] = run.build;
    j["random"] = run.random;
    j["screen"] = {run.screenWidth, run.screenHeight};
    j["clock"] = clockJson(run.clock);
    j["volume"] = run.listenerVolume;
    j["shared"] = run.shared;
    nlohmann::json store = nlohmann::json::array();
    for (auto& [key, value] : run.store) {
        if (auto* i = std::get_if<int32_t>(&value))
            store.push_back({key, *i});
        else
            store.push_back(
                {key, nlohmann::json::binary(std::vector<uint8_t>(std::get<std::string>(value).begin(),
                                                                  std::get<std::string>(value).end()))});
    }
    j["store"] = std::move(store);
    j["finish"] = run.finishSeconds;
    j["stops"] = run.stopSeconds;
    j["inputs"] = nlohmann::json::binary(run.inputs);
    j["driver"] = run.driver;
    std::vector<uint8_t> poses(run.poses.size() * 8 * sizeof(float));
    for (size_t i = 0; i < run.poses.size(); ++i) {
        const RunPose& p = run.poses[i];
        const float v[8] = {p.t,          p.position.x, p.position.y, p.position.z,
                            p.rotation.w, p.rotation.x, p.rotation.y, p.rotation.z};
        std::memcpy(poses.data() + i * sizeof v, v, sizeof v);
    }
    j["poses"] = nlohmann::json::binary(std::move(poses));
    std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
    nlohmann::json::to_cbor(j, out);
    return out;
}

std::optional<RunRecord> decodeRun(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < sizeof kMagic || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()))
        return std::nullopt;
    try {
        const nlohmann::json j = nlohmann::json::from_cbor(bytes.begin() + sizeof kMagic, bytes.end(), true,
                                                           true, nlohmann::json::cbor_tag_handler_t::error);
        RunRecord run;
        run.level = j.at("level").get<int>();
        run.bus = j.at("bus").get<std::string>();
        run.build = j.at("build").get<std::string>();
        run.random = j.at("random").get<std::array<uint64_t, 4>>();
        run.screenWidth = j.at("screen").at(0).get<int>();
        run.screenHeight = j.at("screen").at(1).get<int>();
        run.clock = clockOf(j.at("clock"));
        run.listenerVolume = j.at("volume").get<float>();
        run.shared = j.at("shared");
        if (!run.shared.is_object()) return std::nullopt;
        for (const auto& kv : j.at("store")) {
            const std::string key = kv.at(0).get<std::string>();
            const nlohmann::json& v = kv.at(1);
            if (v.is_binary())
                run.store.emplace_back(key, std::string(v.get_binary().begin(), v.get_binary().end()));
            else
                run.store.emplace_back(key, v.get<int32_t>());
        }
        run.finishSeconds = j.at("finish").get<double>();
        run.stopSeconds = j.at("stops").get<std::vector<float>>();
        run.inputs = j.at("inputs").get_binary();
        run.driver = j.at("driver").get<std::vector<std::pair<uint32_t, bool>>>();
        const std::vector<uint8_t>& poses = j.at("poses").get_binary();
        constexpr size_t kPose = 8 * sizeof(float);
        if (poses.size() % kPose != 0) return std::nullopt;
        for (size_t at = 0; at < poses.size(); at += kPose) {
            float v[8];
            std::memcpy(v, poses.data() + at, sizeof v);
            run.poses.push_back({v[0], {v[1], v[2], v[3]}, glm::quat(v[4], v[5], v[6], v[7])});
        }
        return run;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::optional<RunRecord> bestRun(br::PrefsStore& store, int level, const std::string& bus) {
    const std::string name = runName(level, bus);
    const br::PrefsStore::Recording* stored = store.recording(name);
    if (!stored) return std::nullopt;
    std::optional<RunRecord> run = decodeRun(stored->data);
    std::string why;
    if (!run)
        why = "it cannot be read";
    else if (run->build != buildFingerprint())
        why = "it was recorded by another build of the game (" + run->build + ", this is " +
              buildFingerprint() + ") and may not replay exactly";
    else if (run->level != level || run->bus != bus)
        why = "it is of another level or bus";
    if (why.empty()) return run;
    br::log("best run of level " + std::to_string(level) + " with " + bus + " dropped: " + why);
    store.removeRecording(name);
    return std::nullopt;
}

bool offerRun(br::PrefsStore& store, const RunRecord& run) {
    if (run.level < 1 || run.level > catalog::kLevels || run.bus.empty()) return false;
    if (std::optional<RunRecord> best = bestRun(store, run.level, run.bus))
        if (!(run.finishSeconds < best->finishSeconds)) return false;
    return store.putRecording(runName(run.level, run.bus), run.finishSeconds, encodeRun(run));
}

const RunRecord* currentRun() {
    return recorder().run.get();
}

const RunRecord* finishedRun() {
    const auto& f = recorder().finished;
    return f ? &*f : nullptr;
}

void setFinishedRun(std::optional<RunRecord> run) {
    recorder().finished = std::move(run);
}

void installRecorder(br::Engine& engine) {
    recorder().run.reset();
    engine.beforeSceneStarts = [&engine](const std::string& name) {
        // A replay puts its recorded state back first, so that its attempt starts as the recorded one did.
        ReplaySession::sceneStarts(engine, name);
        endAttempt(engine, name == scenes::kLevelComplete);
        if (name == scenes::kMainLevel) beginAttempt(engine);
    };
    engine.onFrameInput = [&engine](double delta, const br::Input& input) { onFrame(engine, delta, input); };
    auto& hooks = br::AutomationHooks::instance();
    hooks.replay = [](int level, const std::string& bus, bool now, std::string& reason) {
        br::Engine* running = br::Engine::current();
        if (!running) {
            reason = "no engine is running";
            return false;
        }
        br::Engine& engine = *running;
        const std::string which = bus.empty() ? JControlledCar::selectedbike.value_or("truck5") : bus;
        std::optional<RunRecord> run = bestRun(engine.prefs(), level, which);
        if (!run) {
            reason = "the progress store " + engine.prefs().path() + " holds no best run of level " +
                     std::to_string(level) + " with " + which + " recorded by this build";
            return false;
        }
        if (!ReplaySession::start(engine, *run, now)) {
            reason =
                "the best run of level " + std::to_string(level) + " with " + which + " cannot be played";
            return false;
        }
        return true;
    };
    // The built-in driver is part of what a run did: its switches are recorded by frame.
    static std::function<bool(bool, std::string&)> driver;
    if (!driver) driver = hooks.autopilot;
    if (driver)
        hooks.autopilot = [](bool on, std::string& reason) {
            const bool ok = driver(on, reason);
            Recorder& rec = recorder();
            if (ok && rec.run)
                rec.run->driver.emplace_back(static_cast<uint32_t>(rec.frames.frameCount()), on);
            return ok;
        };
}

}  // namespace runs
