// The best run of each level and bus in the store: what is kept, what replaces it, what is dropped.
#include "replay/RunRecord.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/PrefsStore.h"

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

TEST_F(RunRecordTest, ARunOfAnotherBuildIsDroppedWithALogLineAndNeverReplayed) {
    br::PrefsStore store(":memory:");
    runs::RunRecord old = sampleRun(7, "truck5", 60);
    // As long as a real fingerprint, so it is the value that differs and not the length.
    old.build = "0123456789abcdef";
    // The key has to be the level and bus as bestRun looks them up, or the run would simply not be
    // found.
    ASSERT_TRUE(store.putRecording("7/truck5", 60, runs::encodeRun(old)));
    // The lookup itself removes the unusable run, which is why it has to be put back further down
    // before the next offer.
    EXPECT_FALSE(runs::bestRun(store, 7, "truck5"));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_THAT(log_[0], HasSubstr("best run of level 7 with truck5 dropped"));
    EXPECT_THAT(log_[0], HasSubstr("another build"));
    EXPECT_EQ(store.recording("7/truck5"), nullptr);

    // Its place is free again, for a run slower than it was.
    ASSERT_TRUE(store.putRecording("7/truck5", 60, runs::encodeRun(old)));
    // 90 is slower than the stored 60, yet it is kept, because a run that cannot be used does not
    // compete.
    EXPECT_TRUE(runs::offerRun(store, sampleRun(7, "truck5", 90)));
    EXPECT_EQ(runs::bestRun(store, 7, "truck5")->finishSeconds, 90);

    // Bytes that are no run at all go the same way.
    ASSERT_TRUE(store.putRecording("8/truck5", 60, {1, 2, 3}));
    // Forgets the lines of the drops above, so that the count below is for this lookup alone.
    log_.clear();
    EXPECT_FALSE(runs::bestRun(store, 8, "truck5"));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_THAT(log_[0], HasSubstr("cannot be read"));
}

TEST_F(RunRecordTest, TheFingerprintIsStableWithinABuild) {
    const std::string& a = runs::buildFingerprint();
    EXPECT_EQ(a.size(), 16u);
    EXPECT_EQ(a, runs::buildFingerprint());
}

}  // namespace
