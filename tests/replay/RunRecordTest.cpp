// The best run of each level and bus in the store: what is kept, what replaces it, what is dropped.
#include "replay/RunRecord.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "platform/core/Engine.h"
#include "platform/input/InputRecording.h"
#include "platform/store/PrefsStore.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Makes complete run records and takes them through encoding, decoding and the store, checking
// which run survives. Most records go in by offerRun, which compares finish times, and come out by
// bestRun, which also checks that the run is usable. Where a run must be stored that offerRun
// would not make itself, the tests write its bytes with putRecording. The fixture's engine turns
// log events into log_, so a test can tell a silent refusal from a reported drop.
runs::RunRecord sampleRun(int level, const std::string& bus, double seconds) {
    runs::RunRecord r;
    r.level = level;
    r.bus = bus;
    r.build = runs::buildFingerprint();
    // The third word has all 64 bits set, so a detour through a double or a signed number would
    // show.
    r.random = {1, 2, 0xffffffffffffffffull, 4};
    r.screenWidth = 1280;
    r.screenHeight = 800;
    r.clock.time = 12.345678901234;
    r.clock.unscaledTime = 13.5;
    r.clock.fixedTime = 12.34;
    r.clock.frame = 812;
    r.clock.frameStarted = true;
    r.clock.unscaledDeltaTime = 1.0f / 60.0f;
    r.listenerVolume = 0.5f;
    r.shared = {{"JControlledCar.selectedbike", bus}, {"JControlledCar.camview", 1}};
    // The length of 5 is needed: without it the string would end at the zero byte and neither that
    // byte nor 0xff would be tested.
    r.store = {{"CurrentLevel", level}, {"Score", 700}, {"Sound", std::string("Off\0\xff", 5)}};
    r.finishSeconds = seconds;
    r.stopSeconds = {20.5f, 41.25f};
    r.inputs = {0x41, 0x01, 1, 2, 3, 4, 5, 6, 7, 8};
    r.driver = {{60, true}, {900, false}};
    r.poses = {{0.0f, {1.75f, 0.3f, 14}, {1, 0, 0, 0}}, {0.1f, {1.75f, 0.31f, 14.2f}, {0.99f, 0, 0.1f, 0}}};
    return r;
}

class RunRecordTest : public ::testing::Test {
protected:
    RunRecordTest() : engine_(config()) {
        // Set in the constructor's body, when log_ already exists for the sink to write to.
        engine_.traceSink = [this](const std::string& event, const nlohmann::json& fields) {
            if (event == "log") log_.push_back(fields["text"]);
        };
    }
    static br::EngineConfig config() {
        br::EngineConfig c;
        c.assetsDir = BUSRIDE_ASSETS_DIR;
        c.logToStderr = false;
        return c;
    }
    br::Engine engine_;
    std::vector<std::string> log_;
};

TEST_F(RunRecordTest, ARunComesBackFromItsBytesAsItWas) {
    const runs::RunRecord r = sampleRun(16, "truck2", 95);
    const auto back = runs::decodeRun(runs::encodeRun(r));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->level, r.level);
    EXPECT_EQ(back->bus, r.bus);
    EXPECT_EQ(back->build, r.build);
    EXPECT_EQ(back->random, r.random);
    EXPECT_EQ(back->screenWidth, r.screenWidth);
    EXPECT_EQ(back->screenHeight, r.screenHeight);
    EXPECT_EQ(back->clock, r.clock);
    EXPECT_EQ(back->listenerVolume, r.listenerVolume);
    EXPECT_EQ(back->shared, r.shared);
    EXPECT_EQ(back->store, r.store);
    EXPECT_EQ(back->finishSeconds, r.finishSeconds);
    EXPECT_EQ(back->stopSeconds, r.stopSeconds);
    EXPECT_EQ(back->inputs, r.inputs);
    EXPECT_EQ(back->driver, r.driver);
    // Fatal on purpose, since the loop below indexes both lists by the length of one.
    ASSERT_EQ(back->poses.size(), r.poses.size());
    for (size_t i = 0; i < r.poses.size(); ++i) {
        EXPECT_EQ(back->poses[i].t, r.poses[i].t);
        EXPECT_EQ(back->poses[i].position, r.poses[i].position);
        EXPECT_EQ(back->poses[i].rotation, r.poses[i].rotation);
    }

    auto bytes = runs::encodeRun(r);
    // Empty input, a few bytes, half a run and all but the last byte: a shortened run must be
    // refused as a whole, not returned in part.
    for (size_t cut : {size_t{0}, size_t{3}, bytes.size() / 2, bytes.size() - 1})
        EXPECT_FALSE(runs::decodeRun(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut))) << cut;
}

TEST_F(RunRecordTest, OnlyAFasterRunReplacesTheStoredOne) {
    br::PrefsStore store(":memory:");
    struct Offer {
        double seconds;
        bool kept;
    };
    // The first is kept; a slower or equal finish keeps the old run; a faster one replaces it.
    const Offer offers[] = {{120, true}, {121, false}, {120, false}, {119, true}, {200, false}};
    // Follows what the store should hold: 120 after the first offer, still 120 after 121 and 120,
    // then 119 to the end.
    double best = 0;
    for (const Offer& o : offers) {
        SCOPED_TRACE(o.seconds);
        EXPECT_EQ(runs::offerRun(store, sampleRun(3, "truck5", o.seconds)), o.kept);
        if (o.kept) best = o.seconds;
        const auto stored = runs::bestRun(store, 3, "truck5");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->finishSeconds, best);
    }
    // One per level and bus: another bus or level has its own.
    EXPECT_TRUE(runs::offerRun(store, sampleRun(3, "truck2", 300)));
    EXPECT_TRUE(runs::offerRun(store, sampleRun(4, "truck5", 300)));
    EXPECT_EQ(runs::bestRun(store, 3, "truck5")->finishSeconds, 119);
    // Three names for 3/truck5, 3/truck2 and 4/truck5: the faster run took the place of the old
    // one and added no entry.
    EXPECT_EQ(store.recordingNames().size(), 3u);
    // Outside the levels nothing is stored.
    EXPECT_FALSE(runs::offerRun(store, sampleRun(0, "truck5", 10)));
    // No run is stored for these levels, so the refusal comes from the level and not from the
    // time.
    EXPECT_FALSE(runs::offerRun(store, sampleRun(21, "truck5", 10)));
    EXPECT_THAT(log_, IsEmpty());
}

// A stored run with one value changed, as a modder's edit holds it.
std::vector<uint8_t> crafted(const runs::RunRecord& r, const std::function<void(nlohmann::json&)>& change) {
    const std::vector<uint8_t> bytes = runs::encodeRun(r);
    nlohmann::json j = nlohmann::json::from_cbor(bytes.begin() + 14, bytes.end());  // after magic and sum
    change(j);
    const std::vector<uint8_t> body = nlohmann::json::to_cbor(j);
    return runs::sealRun(body.data(), body.size());  // sealed again: only the value is wrong
}

std::vector<uint8_t> posesOf(std::initializer_list<std::array<float, 8>> poses) {
    std::vector<uint8_t> out;
    for (const auto& p : poses) {
        const auto* b = reinterpret_cast<const uint8_t*>(p.data());
        out.insert(out.end(), b, b + sizeof(float) * 8);
    }
    return out;
}

TEST_F(RunRecordTest, DeeplyNestedBytesAreRefusedWithoutExhaustingTheStack) {
    // 150,000 nested arrays overflowed the recursive reader's stack.
    const std::vector<uint8_t> nested(150000, 0x81);
    const std::vector<uint8_t> bytes = runs::sealRun(nested.data(), nested.size());
    EXPECT_FALSE(runs::decodeRun(bytes));
    // Nested values inside a field of a real run go the same way.
    const auto deep = crafted(sampleRun(3, "truck5", 60), [](nlohmann::json& j) {
        nlohmann::json v = 1;
        for (int i = 0; i < 40; ++i) v = nlohmann::json::array({v});
        j["shared"]["x"] = v;
    });
    EXPECT_FALSE(runs::decodeRun(deep));

    // Damaged that way in the store, the row is dropped with one log line, and the level starts.
    br::PrefsStore store(":memory:");
    ASSERT_TRUE(store.putRecording("1/truck5", 60, bytes));
    EXPECT_FALSE(runs::bestRun(store, 1, "truck5"));
    EXPECT_EQ(log_.size(), 1u);
}

TEST_F(RunRecordTest, ValuesNoRealRunHoldsAreRefused) {
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
    };
    const Case cases[] = {
        // the ghost looks poses up by time: finite and in order
        {"last pose time NaN",
         [&](auto& j) {
             j["poses"] =
                 nlohmann::json::binary(posesOf({{0, 1, 2, 3, 1, 0, 0, 0}, {nan, 1, 2, 3, 1, 0, 0, 0}}));
         }},
        {"poses out of order",
         [](auto& j) {
             j["poses"] =
                 nlohmann::json::binary(posesOf({{1, 1, 2, 3, 1, 0, 0, 0}, {0.5f, 1, 2, 3, 1, 0, 0, 0}}));
         }},
        {"pose position infinite",
         [&](auto& j) {
             j["poses"] = nlohmann::json::binary(posesOf({{0, inf, 2, 3, 1, 0, 0, 0}}));
         }},
        // floats or huge numbers where integers are expected
        {"level as a float", [](auto& j) { j["level"] = 3.0; }},
        {"level 1e300", [](auto& j) { j["level"] = 1e300; }},
        {"level 21", [](auto& j) { j["level"] = 21; }},
        {"screen 1e10",
         [](auto& j) {
             j["screen"] = {1e10, 800};
         }},
        {"screen of strings",
         [](auto& j) {
             j["screen"] = {"a", "b"};
         }},
        {"store value 1e20",
         [](auto& j) {
             j["store"] = {{"Score", 1e20}};
         }},
        {"store value past int32",
         [](auto& j) {
             j["store"] = {{"Score", 3000000000LL}};
         }},
        {"driver frame 1e300",
         [](auto& j) {
             j["driver"] = {{1e300, true}};
         }},
        {"random state -1",
         [](auto& j) {
             j["random"] = {-1, 2, 3, 4};
         }},
        {"random state 1.5",
         [](auto& j) {
             j["random"] = {1.5, 2, 3, 4};
         }},
        {"random state short",
         [](auto& j) {
             j["random"] = {1, 2, 3};
         }},
        // clocks and times that would stall or never end a replay
        {"recorded clock 1e300", [](auto& j) { j["clock"]["time"] = 1e300; }},
        {"time scale 3e38", [](auto& j) { j["clock"]["timeScale"] = 3e38; }},
        {"time scale infinite", [](auto& j) { j["clock"]["timeScale"] = INFINITY; }},
        {"fixed time -1e7", [](auto& j) { j["clock"]["fixedTime"] = -1e7; }},
        {"fixed time far behind", [](auto& j) { j["clock"]["fixedTime"] = 0.0; }},
        {"frame delta 1e300", [](auto& j) { j["clock"]["unscaledDeltaTime"] = 1e300; }},
        {"finish NaN", [](auto& j) { j["finish"] = NAN; }},
        {"stop time 1e300", [](auto& j) { j["stops"] = {1e300}; }},
        {"volume 2", [](auto& j) { j["volume"] = 2.0; }},
        {"inputs not bytes", [](auto& j) { j["inputs"] = "x"; }},
    };
    const runs::RunRecord r = sampleRun(3, "truck5", 60);
    ASSERT_TRUE(runs::decodeRun(crafted(r, [](auto&) {})));
    for (const Case& c : cases) EXPECT_FALSE(runs::decodeRun(crafted(r, c.change))) << c.what;
}

TEST_F(RunRecordTest, ARunOfAnotherBuildIsKeptAndSkippedUntilThisBuildHasOneOfItsOwn) {
    br::PrefsStore store(":memory:");
    runs::RunRecord other = sampleRun(7, "truck5", 60);
    other.build = "0123456789abcdef";
    const std::vector<uint8_t> older = {'B', 'R', 'R', 'U', 'N', '1', 0xa0};  // an older envelope
    ASSERT_TRUE(store.putRecording("7/truck5", 60, runs::encodeRun(other)));
    ASSERT_TRUE(store.putRecording("9/truck5", 50, older));
    for (int look = 0; look < 2; ++look) {  // a player switching versions keeps both builds' ghosts
        log_.clear();
        EXPECT_FALSE(runs::bestRun(store, 7, "truck5"));
        EXPECT_FALSE(runs::bestRun(store, 9, "truck5"));
        ASSERT_EQ(log_.size(), 2u);
        EXPECT_THAT(log_[0], HasSubstr("best run of level 7 with truck5 skipped"));
        EXPECT_THAT(log_[0], HasSubstr("another build"));
        EXPECT_THAT(log_[1], HasSubstr("another version"));
        ASSERT_NE(store.recording("7/truck5"), nullptr);
        ASSERT_NE(store.recording("9/truck5"), nullptr);
        EXPECT_EQ(store.recording("9/truck5")->data, older);
    }
    // This build's first run takes the row, slower or not: one row per level and bus.
    EXPECT_TRUE(runs::offerRun(store, sampleRun(7, "truck5", 90)));
    EXPECT_EQ(runs::bestRun(store, 7, "truck5")->finishSeconds, 90);
    EXPECT_EQ(store.recordingNames().size(), 2u);

    // Bytes that are no run at all are dropped for good.
    ASSERT_TRUE(store.putRecording("8/truck5", 60, {1, 2, 3}));
    log_.clear();
    EXPECT_FALSE(runs::bestRun(store, 8, "truck5"));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_THAT(log_[0], HasSubstr("cannot be read"));
    EXPECT_EQ(store.recording("8/truck5"), nullptr);
}

TEST_F(RunRecordTest, EverySingleBitFlipOfAStoredRunIsRefused) {
    const std::vector<uint8_t> good = runs::encodeRun(sampleRun(5, "truck3", 77));
    ASSERT_TRUE(runs::decodeRun(good));
    size_t accepted = 0;
    for (size_t i = 0; i < good.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<uint8_t> flipped = good;
            flipped[i] ^= static_cast<uint8_t>(1 << bit);
            accepted += runs::decodeRun(flipped).has_value();
        }
    EXPECT_EQ(accepted, 0u);
}

TEST_F(RunRecordTest, AStoredFinishOfNaNNeverBlocksANewBest) {
    br::PrefsStore store(":memory:");
    const auto nanFinish = crafted(sampleRun(4, "truck5", 60), [](nlohmann::json& j) { j["finish"] = NAN; });
    ASSERT_TRUE(store.putRecording("4/truck5", 0, nanFinish));
    EXPECT_TRUE(runs::offerRun(store, sampleRun(4, "truck5", 120)));
    EXPECT_EQ(runs::bestRun(store, 4, "truck5")->finishSeconds, 120);
    // Nor is a run of NaN ever kept.
    EXPECT_FALSE(runs::offerRun(store, sampleRun(4, "truck5", NAN)));
    EXPECT_EQ(runs::bestRun(store, 4, "truck5")->finishSeconds, 120);
}

TEST_F(RunRecordTest, TheFingerprintIsStableWithinABuild) {
    const std::string& a = runs::buildFingerprint();
    EXPECT_EQ(a.size(), 16u);
    EXPECT_EQ(a, runs::buildFingerprint());
}

}  // namespace

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the game recorded (level 2 by keys, touch and the driver; level 3 by the driver, with a card
// shown over its pause), kept beside the fuzz target that starts from them.
const char* const kRecordedRuns[] = {"run-2-truck5", "run-3-truck5"};

TEST_F(RunRecordTest, EveryRecordingTheGameWroteDecodesBackBitForBit) {
    for (const char* name : kRecordedRuns) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes =
            readFile(std::string(BUSRIDE_TEST_DATA) + "/../fuzz/corpus/runs/" + name);
        ASSERT_GT(bytes.size(), 1000u);
        const auto run = runs::decodeRun(bytes);
        ASSERT_TRUE(run);
        EXPECT_TRUE(runs::encodeRun(*run) == bytes);
        br::InputPlayback frames(run->inputs);
        EXPECT_TRUE(frames.valid());
        EXPECT_GT(frames.frameCount(), 1000u);
    }
}

// Damaged or crafted bytes (each resealed, so that the checks behind the checksum are reached): either
// a run that plays in bounded time (a bounded count of frames, none longer than a second, whose fixed
// steps the engine caps), or refused with one log line.
TEST_F(RunRecordTest, AnyBytesPlayInBoundedTimeOrAreRefusedWithOneLine) {
    const std::vector<uint8_t> real =
        readFile(std::string(BUSRIDE_TEST_DATA) + "/../fuzz/corpus/runs/run-3-truck5");
    ASSERT_GT(real.size(), 14u);
    std::mt19937 random(25);
    br::PrefsStore store(":memory:");
    size_t played = 0, refused = 0;
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> body(real.begin() + 14, real.end());
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int c = 0; c < changes; ++c) {
            const size_t at = random() % body.size();
            switch (random() % 3) {
                case 0:
                    body[at] ^= static_cast<uint8_t>(1u << (random() % 8));
                    break;
                case 1:
                    body[at] = static_cast<uint8_t>(random());
                    break;
                default:
                    body.resize(std::max<size_t>(at, 1));
                    break;
            }
        }
        const std::vector<uint8_t> bytes = runs::sealRun(body.data(), body.size());
        if (const auto run = runs::decodeRun(bytes)) {
            br::InputPlayback frames(run->inputs);
            if (!frames.valid()) {
                ++refused;  // the replay refuses it at its start, with its own line
                continue;
            }
            ++played;
            EXPECT_LE(frames.frameCount(), 4'000'000u);
            double delta = 0;
            br::Input in;
            for (size_t n = 0; n < 20000 && frames.next(delta, in); ++n)
                ASSERT_TRUE(delta >= 0 && delta <= 1);
            EXPECT_LE(run->clock.time - run->clock.fixedTime, 1.0);
            EXPECT_LE(run->clock.timeScale, 10.0f);
            continue;
        }
        ++refused;
        ASSERT_TRUE(store.putRecording("3/truck5", 1, bytes));
        log_.clear();
        EXPECT_FALSE(runs::bestRun(store, 3, "truck5"));
        EXPECT_EQ(log_.size(), 1u) << i;
    }
    EXPECT_EQ(played + refused, 300u);
    EXPECT_GT(refused, 0u);
}

}  // namespace
