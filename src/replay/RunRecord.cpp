#include "replay/RunRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "controls/newsmoothfollow.h"
#include "level/JControlledCar.h"
#include "platform/core/OutsideInput.h"
#include "platform/core/Registry.h"
#include "platform/input/InputRecording.h"
#include "platform/runner/Automation.h"
#include "replay/ReplaySession.h"
#include "state/Catalog.h"
#include "state/SceneNames.h"

namespace runs {

namespace {

// Changes whenever what is stored or how a run is started changes.
constexpr const char* kFormat = "busride-run-3";
// "BRRUN" and the envelope's version; version 2 carries a checksum of the body after the magic.
constexpr char kMagic[] = {'B', 'R', 'R', 'U', 'N', '2'};
constexpr size_t kChecksumBytes = 8;
constexpr size_t kHeaderBytes = sizeof kMagic + kChecksumBytes;
constexpr float kPoseEvery = 0.1f;

// Folds n bytes into the running hash h. Calls are chained by passing each result to the next, so
// their order changes the outcome. The multiplication wraps modulo 2^64, which is well defined for
// unsigned integers.
uint64_t fnv1a(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Key of a run in the store: level 3 with bus truck5 gives "3/truck5".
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

}  // namespace

// The game's shared values that hold plain values: what the menus leave for the level to read.
nlohmann::json sharedValues() {
    nlohmann::json out = nlohmann::json::object();
    // Values without a setter are left out, since setSharedValues could not put them back.
    for (const br::ClassInfo* c : br::Registry::instance().all())
        for (const br::SharedInfo& v : c->shared)
            if (v.set) out[c->name + "." + v.name] = v.get();
    return out;
}

// Walks the registry and not the given object, so names the game does not know are ignored, and
// values the object lacks keep what they hold.
void setSharedValues(const nlohmann::json& values) {
    for (const br::ClassInfo* c : br::Registry::instance().all())
        for (const br::SharedInfo& v : c->shared)
            if (v.set)
                if (auto it = values.find(c->name + "." + v.name); it != values.end()) v.set(*it);
}

// Despite its name, gamestarted being set means there is no level time here. Once it is clear, the
// time is counted from startTime.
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
    // Where the trace stands within the frame, for the advertisements' events.
    uint64_t firstFrame = 0;  // the engine's frame number as the attempt began
    uint32_t traceFrame = 0, traceLines = 0;
    bool held = false;  // the game's time was held at the end of the last frame
    size_t nextAd = 0;  // a replay: the recorded advertisement event it gives back next
};

Recorder& recorder() {
    static Recorder r;
    return r;
}

void beginAttempt(br::Engine& e) {
    Recorder& r = recorder();
    auto run = std::make_unique<RunRecord>();
    const int level = e.prefs().getInt("CurrentLevel");
    run->level = level >= 1 && level <= catalog::levels() ? level : 0;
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
    r.firstFrame = e.frameCount();
    r.traceFrame = 0;
    r.traceLines = 0;
    r.held = e.clock().gameTimeHeld;
    r.nextAd = 0;
}

void endAttempt(br::Engine& e, bool finished) {
    Recorder& r = recorder();
    if (!r.run) return;
    std::unique_ptr<RunRecord> run = std::move(r.run);
    if (!finished || r.replaying || run->level == 0) return;
    if (!r.frames.playable()) {
        br::log("the run of level " + std::to_string(run->level) + " held more than " +
                std::to_string(br::kMaxTouches) + " fingers at once: it cannot be replayed and is not kept");
        r.frames.clear();
        r.finished.reset();
        return;
    }
    run->finishSeconds = newsmoothfollow::displayMinutes * 60 + newsmoothfollow::displaySeconds;
    run->inputs = r.frames.bytes();
    r.frames.clear();
    offerRun(e.prefs(), *run);
    r.finished = std::move(*run);
}

void onFrame(br::Engine& e, double delta, const br::Input& input) {
    Recorder& r = recorder();
    if (!r.run) return;
    // The count is read before this frame is added, so the first frame has index 0.
    if (ReplaySession* replay = ReplaySession::active()) replay->frameStarts(r.frames.frameCount());
    r.frames.add(delta, input);
    // Input is kept from the scene's first frame, because a replay needs it all, but stop times
    // and poses wait until the level clock has a value.
    const auto t = levelTime(e);
    if (!t) return;
    // Adds one entry per stop reached: if the count goes from 1 to 3 in a frame, two equal times
    // are added. The max keeps a negative count from turning into a huge size_t.
    while (r.run->stopSeconds.size() < static_cast<size_t>(std::max(0, JControlledCar::StopsReached)))
        r.run->stopSeconds.push_back(*t);
    newsmoothfollow* follow = newsmoothfollow::myScript.get();
    br::GameObject* bus = follow ? follow->truck.get() : nullptr;
    // The small margin lets a frame at 0.09999 s serve the pose due at 0.1 s. After a long frame
    // the loop skips the marks already passed: at 0.35 s with 0.1 due, one pose is stored and the
    // next is due at 0.4.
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
            // Read in large blocks: a stream copied into a string stream goes a byte at a time,
            // which the browser build pays for on every level it starts.
            std::ifstream in(f, std::ios::binary);
            std::vector<char> block(1 << 16);
            while (in) {
                in.read(block.data(), static_cast<std::streamsize>(block.size()));
                h = fnv1a(h, block.data(), static_cast<size_t>(in.gcount()));
            }
        }
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
        return std::string(hex);
    }();
    return print;
}

namespace {
// FNV-1a over the body: each byte's step is a bijection of the state, so any one changed byte (any
// single bit flipped) always gives another sum.
uint64_t bodyChecksum(const uint8_t* body, size_t n) {
    return fnv1a(1469598103934665603ull, body, n);
}
}  // namespace

std::vector<uint8_t> sealRun(const uint8_t* body, size_t size) {
    std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
    const uint64_t sum = bodyChecksum(body, size);
    for (size_t i = 0; i < kChecksumBytes; ++i) out.push_back(static_cast<uint8_t>(sum >> (8 * i)));
    out.insert(out.end(), body, body + size);
    return out;
}

bool isRunOfAnotherFormat(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= sizeof kMagic && std::equal(kMagic, kMagic + 5, bytes.begin()) &&
           bytes[5] != static_cast<uint8_t>(kMagic[5]);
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
    nlohmann::json ads = nlohmann::json::array();
    for (const RunAdEvent& a : run.ads) ads.push_back({a.frame, a.at, a.event, a.fields});
    j["ads"] = std::move(ads);
    std::vector<uint8_t> body;
    nlohmann::json::to_cbor(j, body);
    return sealRun(body.data(), body.size());
}

namespace {

// What a real run can hold. A stored run is outside input (a damaged file, a modder's edit): every value
// is checked against these before it is converted or used, so no stored run can crash, hang or stall
// the game.
constexpr int kMaxNesting = 16;         // the deepest value a run writes is 4 levels down
constexpr double kMaxClock = 1e9;       // seconds of run time (about 31 years)
constexpr double kMaxFixedLag = 1.0;    // fixed steps trail game time by less than one step
constexpr double kMaxFrameDelta = 1.0;  // a window measures at most 1/3 s
constexpr double kMaxTimeScale = 10.0;  // the game uses 0 and 1
constexpr double kMaxRunSeconds = 1e6;  // a finish or stop time
constexpr float kMaxCoordinate = 1e6f;  // metres from the origin of the town
constexpr size_t kMaxListed = 100000;   // store rows, stops, driver switches
constexpr size_t kMaxText = 1 << 16;    // a key, a text value, a bus or build name

// The trace events that come from the advertisements: what a replay answers from its recording.
bool isAdEvent(const std::string& event, const nlohmann::json& fields) {
    if (event == "ad" || event == "ad-net" || event == "hold") return true;
    if (event != "log") return false;
    // The ad wrapper's own diagnostics (its networks' callbacks).
    const auto text = fields.find("text");
    return text != fields.end() && text->is_string() &&
           text->get_ref<const std::string&>().rfind("ad network ", 0) == 0;
}

// Builds the value as from_cbor does, but refuses values nested deeper than kMaxNesting, so that a
// crafted run cannot overflow the stack of the recursive reader (each level costs it a call).
class BoundedCbor : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    using Base = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;
    explicit BoundedCbor(nlohmann::json& root) : Base(root, false) {}
    bool start_object(std::size_t n) { return deeper() && Base::start_object(n); }
    bool start_array(std::size_t n) { return deeper() && Base::start_array(n); }
    bool end_object() {
        --depth_;
        return Base::end_object();
    }
    bool end_array() {
        --depth_;
        return Base::end_array();
    }

private:
    bool deeper() { return ++depth_ <= kMaxNesting; }
    int depth_ = 0;
};

// Readers that check a value's type and range before converting it; they throw what nlohmann throws,
// so that one catch refuses the run.
[[noreturn]] void refuse(const char* what) {
    throw nlohmann::json::other_error::create(599, std::string("bad value: ") + what, nullptr);
}

int64_t integerIn(const nlohmann::json& j, int64_t lo, int64_t hi, const char* what) {
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(hi)) refuse(what);
        return static_cast<int64_t>(j.get<uint64_t>());
    }
    if (!j.is_number_integer()) refuse(what);
    const int64_t v = j.get<int64_t>();
    if (v < lo || v > hi) refuse(what);
    return v;
}

uint64_t unsignedOf(const nlohmann::json& j, const char* what) {
    if (!j.is_number_unsigned() && !(j.is_number_integer() && j.get<int64_t>() >= 0)) refuse(what);
    return j.get<uint64_t>();
}

double realIn(const nlohmann::json& j, double lo, double hi, const char* what) {
    if (!j.is_number()) refuse(what);
    const double v = j.get<double>();
    if (!br::finiteIn(v, lo, hi)) refuse(what);
    return v;
}

// A float the recorder wrote (exactly representable; refused when a double would not fit).
float floatIn(const nlohmann::json& j, double lo, double hi, const char* what) {
    return static_cast<float>(realIn(j, lo, hi, what));
}

bool flagOf(const nlohmann::json& j, const char* what) {
    if (!j.is_boolean()) refuse(what);
    return j.get<bool>();
}

std::string textOf(const nlohmann::json& j, const char* what) {
    if (!j.is_string() || j.get_ref<const std::string&>().size() > kMaxText) refuse(what);
    return j.get<std::string>();
}

const nlohmann::json& listOf(const nlohmann::json& j, size_t maxSize, const char* what) {
    if (!j.is_array() || j.size() > maxSize) refuse(what);
    return j;
}

br::Engine::Clock checkedClock(const nlohmann::json& j) {
    br::Engine::Clock c;
    c.time = realIn(j.at("time"), 0, kMaxClock, "clock");
    c.unscaledTime = realIn(j.at("unscaledTime"), 0, kMaxClock, "clock");
    c.fixedTime = realIn(j.at("fixedTime"), 0, kMaxClock, "clock");
    c.runOnTime = realIn(j.at("runOnTime"), 0, kMaxClock, "clock");
    if (c.fixedTime > c.time + br::Engine::kFixedStep || c.time - c.fixedTime > kMaxFixedLag)
        refuse("fixed time");
    c.deltaTime = floatIn(j.at("deltaTime"), 0, kMaxFrameDelta * kMaxTimeScale, "frame time");
    c.unscaledDeltaTime = floatIn(j.at("unscaledDeltaTime"), 0, kMaxFrameDelta, "frame time");
    c.timeScale = floatIn(j.at("timeScale"), 0, kMaxTimeScale, "time scale");
    c.frame = static_cast<uint64_t>(integerIn(j.at("frame"), 0, int64_t{1} << 53, "frame"));
    c.frameStarted = flagOf(j.at("frameStarted"), "clock");
    c.gameTimeHeld = flagOf(j.at("gameTimeHeld"), "clock");
    return c;
}

}  // namespace

std::optional<RunRecord> decodeRun(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < kHeaderBytes || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()))
        return std::nullopt;
    uint64_t sum = 0;
    for (size_t i = 0; i < kChecksumBytes; ++i) sum |= uint64_t{bytes[sizeof kMagic + i]} << (8 * i);
    if (sum != bodyChecksum(bytes.data() + kHeaderBytes, bytes.size() - kHeaderBytes)) return std::nullopt;
    try {
        nlohmann::json j;
        BoundedCbor sax(j);
        if (!nlohmann::json::sax_parse(bytes.begin() + kHeaderBytes, bytes.end(), &sax,
                                       nlohmann::json::input_format_t::cbor, true) ||
            sax.is_errored() || !j.is_object())
            return std::nullopt;
        RunRecord run;
        run.level = static_cast<int>(integerIn(j.at("level"), 1, 20, "level"));
        run.bus = textOf(j.at("bus"), "bus");
        run.build = textOf(j.at("build"), "build");
        const nlohmann::json& random = listOf(j.at("random"), 4, "random state");
        if (random.size() != 4) refuse("random state");
        for (size_t i = 0; i < 4; ++i) run.random[i] = unsignedOf(random[i], "random state");
        const nlohmann::json& screen = listOf(j.at("screen"), 2, "screen");
        run.screenWidth = static_cast<int>(integerIn(screen.at(0), 1, 1 << 15, "screen"));
        run.screenHeight = static_cast<int>(integerIn(screen.at(1), 1, 1 << 15, "screen"));
        run.clock = checkedClock(j.at("clock"));
        run.listenerVolume = floatIn(j.at("volume"), 0, 1, "volume");
        run.shared = j.at("shared");
        if (!run.shared.is_object()) return std::nullopt;
        for (const auto& kv : listOf(j.at("store"), kMaxListed, "store")) {
            std::string key = textOf(listOf(kv, 2, "store").at(0), "store key");
            const nlohmann::json& v = kv.at(1);
            if (v.is_binary()) {
                if (v.get_binary().size() > kMaxText) refuse("store text");
                run.store.emplace_back(std::move(key),
                                       std::string(v.get_binary().begin(), v.get_binary().end()));
            } else {
                run.store.emplace_back(
                    std::move(key), static_cast<int32_t>(integerIn(v, INT32_MIN, INT32_MAX, "store value")));
            }
        }
        run.finishSeconds = realIn(j.at("finish"), 0, kMaxRunSeconds, "finish time");
        for (const auto& s : listOf(j.at("stops"), kMaxListed, "stops"))
            run.stopSeconds.push_back(floatIn(s, -kMaxRunSeconds, kMaxRunSeconds, "stop time"));
        const nlohmann::json& inputs = j.at("inputs");
        if (!inputs.is_binary()) refuse("inputs");
        run.inputs = inputs.get_binary();
        // Frames that would never play (or never end) make no run: refused here with the rest.
        if (!br::InputPlayback(run.inputs).valid()) return std::nullopt;
        for (const auto& d : listOf(j.at("driver"), kMaxListed, "driver")) {
            listOf(d, 2, "driver");
            run.driver.emplace_back(static_cast<uint32_t>(integerIn(d.at(0), 0, UINT32_MAX, "driver frame")),
                                    flagOf(d.at(1), "driver"));
        }
        const nlohmann::json& posesJson = j.at("poses");
        if (!posesJson.is_binary()) refuse("poses");
        const std::vector<uint8_t>& poses = posesJson.get_binary();
        constexpr size_t kPose = 8 * sizeof(float);
        if (poses.size() % kPose != 0) return std::nullopt;
        run.poses.reserve(poses.size() / kPose);
        for (size_t at = 0; at < poses.size(); at += kPose) {
            float v[8];
            std::memcpy(v, poses.data() + at, sizeof v);
            // The ghost looks poses up by time: they must be finite and in order.
            for (float x : v)
                if (!br::finiteIn(x, -kMaxCoordinate, kMaxCoordinate)) return std::nullopt;
            if (!run.poses.empty() && !(v[0] >= run.poses.back().t)) return std::nullopt;
            run.poses.push_back({v[0], {v[1], v[2], v[3]}, glm::quat(v[4], v[5], v[6], v[7])});
        }
        for (const auto& a : listOf(j.at("ads"), kMaxListed, "ads")) {
            listOf(a, 4, "ads");
            RunAdEvent e;
            e.frame = static_cast<uint32_t>(integerIn(a.at(0), 0, UINT32_MAX, "ads"));
            e.at = static_cast<uint32_t>(integerIn(a.at(1), 0, UINT32_MAX, "ads"));
            e.event = textOf(a.at(2), "ads");
            e.fields = a.at(3);
            if (!isAdEvent(e.event, e.fields) || !e.fields.is_object()) refuse("ads");
            if (e.event == "hold" && !e.fields.value("held", nlohmann::json()).is_boolean()) refuse("ads");
            run.ads.push_back(std::move(e));
        }
        return run;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

namespace {

// The number of the frame's other trace events so far. Frames are counted by the engine's clock, which
// a replay puts back as recorded (some events come before the frame's input is taken).
uint32_t linesBefore(br::Engine& e, Recorder& r) {
    const auto frame = static_cast<uint32_t>(e.frameCount() - r.firstFrame);
    if (frame != r.traceFrame) {
        r.traceFrame = frame;
        r.traceLines = 0;
    }
    return r.traceLines;
}

// A replay gives back the recorded advertisement events due before the frame's next other event (with
// `all`, every one left of this frame).
void answerAds(br::Engine& e, Recorder& r, const RunRecord& run, bool all) {
    const uint32_t lines = linesBefore(e, r);
    while (r.nextAd < run.ads.size()) {
        const RunAdEvent& a = run.ads[r.nextAd];
        if (a.frame > r.traceFrame || (a.frame == r.traceFrame && a.at > lines && !all)) break;
        ++r.nextAd;
        if (a.event == "hold")
            e.holdGameTime(a.fields["held"].get<bool>());
        else if (e.traceSink)
            e.traceSink(a.event, a.fields);
    }
}

bool filterTrace(br::Engine& e, const std::string& event, const nlohmann::json& fields) {
    Recorder& r = recorder();
    if (!r.run) return true;
    const bool ad = isAdEvent(event, fields);
    if (r.replaying) {
        ReplaySession* replay = ReplaySession::active();
        if (!replay || !e.adsFromRecording) return true;
        if (ad) return false;  // the live wrapper's; the recorded ones take their place
        answerAds(e, r, replay->run(), false);
        ++r.traceLines;
        return true;
    }
    const uint32_t at = linesBefore(e, r);
    if (ad)
        r.run->ads.push_back({r.traceFrame, at, event, fields});
    else
        ++r.traceLines;
    return true;
}

// A card's hold matters from the next frame's start on: it is recorded (and given back) at the frame's end.
void frameEnds(br::Engine& e) {
    Recorder& r = recorder();
    if (!r.run) return;
    if (r.replaying) {
        if (ReplaySession* replay = ReplaySession::active(); replay && e.adsFromRecording)
            answerAds(e, r, replay->run(), true);
        return;
    }
    const bool held = e.clock().gameTimeHeld;
    if (held == r.held) return;
    r.held = held;
    const uint32_t at = linesBefore(e, r);
    r.run->ads.push_back({r.traceFrame, at, "hold", {{"held", held}}});
}

}  // namespace

std::optional<RunRecord> bestRun(br::PrefsStore& store, int level, const std::string& bus) {
    const std::string name = runName(level, bus);
    const br::PrefsStore::Recording* stored = store.recording(name);
    if (!stored) return std::nullopt;
    const std::string which = "best run of level " + std::to_string(level) + " with " + bus;
    // Another version of the game may still want its run (a player who switches between two installed
    // versions): it is kept, and replaced only by a run of this build.
    if (isRunOfAnotherFormat(stored->data)) {
        br::log(which + " skipped: it was stored by another version of the game");
        return std::nullopt;
    }
    std::optional<RunRecord> run = decodeRun(stored->data);
    if (run && run->build != buildFingerprint()) {
        br::log(which + " skipped: it was recorded by another build of the game (" + run->build +
                ", this is " + buildFingerprint() + ") and may not replay exactly");
        return std::nullopt;
    }
    if (run && run->level == level && run->bus == bus) return run;
    // Damaged (its checksum fails), holding what no run can, or of another level or bus: gone for good.
    br::log(which + " dropped: " + (run ? "it is of another level or bus" : "it cannot be read"));
    store.removeRecording(name);
    return std::nullopt;
}

bool offerRun(br::PrefsStore& store, const RunRecord& run) {
    if (run.level < 1 || run.level > catalog::levels() || run.bus.empty() ||
        !std::isfinite(run.finishSeconds))
        return false;
    // One row per level and bus: this build's best, which takes the place of another build's.
    if (std::optional<RunRecord> best = bestRun(store, run.level, run.bus))
        if (!(run.finishSeconds < best->finishSeconds)) return false;
    return store.putRecording(runName(run.level, run.bus), run.finishSeconds, encodeRun(run));
}

// The pointer is good only until the attempt ends, when endAttempt takes the run out and may
// destroy it, so do not keep it across a scene change.
const RunRecord* currentRun() {
    return recorder().run.get();
}

// Points into the recorder, where the next finished attempt or a call to setFinishedRun overwrites
// it.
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
    engine.traceFilter = [&engine](const std::string& event, const nlohmann::json& fields) {
        return filterTrace(engine, event, fields);
    };
    engine.afterFrame = [&engine] { frameEnds(engine); };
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
