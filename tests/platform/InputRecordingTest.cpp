// Frames recorded and played back: every field the game reads comes back bit for bit, runs of
// unchanged frames cost next to nothing, and bytes that are not a recording never play.
#include "platform/input/InputRecording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace br {
namespace {

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Field by field, so that a failure names what was lost.
void expectSameInput(const Input& want, const Input& got, size_t frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    ASSERT_EQ(got.touches.size(), want.touches.size());
    for (size_t i = 0; i < want.touches.size(); ++i) {
        EXPECT_EQ(got.touches[i].fingerId, want.touches[i].fingerId);
        EXPECT_EQ(got.touches[i].phase, want.touches[i].phase);
        EXPECT_TRUE(sameBits(got.touches[i].position.x, want.touches[i].position.x));
        EXPECT_TRUE(sameBits(got.touches[i].position.y, want.touches[i].position.y));
        EXPECT_TRUE(sameBits(got.touches[i].deltaPosition.x, want.touches[i].deltaPosition.x));
        EXPECT_TRUE(sameBits(got.touches[i].deltaPosition.y, want.touches[i].deltaPosition.y));
    }
    EXPECT_TRUE(sameBits(got.mousePosition.x, want.mousePosition.x));
    EXPECT_TRUE(sameBits(got.mousePosition.y, want.mousePosition.y));
    EXPECT_EQ(got.mouseHeld, want.mouseHeld);
    EXPECT_EQ(got.mouseDown, want.mouseDown);
    EXPECT_EQ(got.mouseUp, want.mouseUp);
    EXPECT_EQ(got.keyHeld, want.keyHeld);
    EXPECT_EQ(got.keyDown, want.keyDown);
    EXPECT_EQ(got.keyUp, want.keyUp);
    EXPECT_EQ(got.gamepad.connected, want.gamepad.connected);
    EXPECT_TRUE(sameBits(got.gamepad.steer, want.gamepad.steer));
    EXPECT_TRUE(sameBits(got.gamepad.throttle, want.gamepad.throttle));
    EXPECT_TRUE(sameBits(got.gamepad.brake, want.gamepad.brake));
    EXPECT_EQ(got.gamepad.confirmPressed, want.gamepad.confirmPressed);
    EXPECT_EQ(got.gamepad.backPressed, want.gamepad.backPressed);
    EXPECT_EQ(got.gamepad.nextPressed, want.gamepad.nextPressed);
    EXPECT_EQ(got.gamepad.prevPressed, want.gamepad.prevPressed);
    EXPECT_EQ(got.tiltSensor, want.tiltSensor);
    EXPECT_TRUE(sameBits(got.tiltDegrees, want.tiltDegrees));
    EXPECT_EQ(got.multiTouchEnabled, want.multiTouchEnabled);
    EXPECT_EQ(got.interrupted, want.interrupted);
}

struct Frame {
    double delta;
    Input input;
};

// One frame per kind of change, values on and off the grids, repeats and a return to the start.
std::vector<Frame> sampleFrames() {
    std::vector<Frame> f;
    Input in;
    f.push_back({1.0 / 60.0, in});  // the runner's delta: off the grid, kept bit for bit
    f.push_back({1.0 / 60.0, in});
    in.keyHeld[static_cast<size_t>(Key::Up)] = true;
    in.keyDown[static_cast<size_t>(Key::Up)] = true;
    f.push_back({0.0167, in});  // on the 0.1 ms grid
    in.keyDown.fill(false);
    in.keyHeld[static_cast<size_t>(Key::Z)] = true;
    in.keyUp[static_cast<size_t>(Key::Escape)] = true;
    f.push_back({0.0167, in});
    in.touches.push_back({0, TouchPhase::Began, {184.125f, 187.5f}, {0, 0}});
    in.mousePosition = {184.125f, 187.5f};
    in.mouseHeld[0] = in.mouseDown[0] = true;
    f.push_back({0.0166, in});
    in.touches[0] = {0, TouchPhase::Moved, {190.3333f, 201.77f}, {6.2083f, 14.27f}};  // a drag's in-between
    in.touches.push_back({3, TouchPhase::Began, {1100, 90}, {0, 0}});
    in.mouseDown[0] = false;
    in.mouseUp[2] = true;
    in.mousePosition = {-3.5f, 1e9f};
    f.push_back({0.25, in});
    in.touches[0].phase = TouchPhase::Stationary;
    in.touches[0].deltaPosition = {0, 0};
    in.touches[1] = {-7, TouchPhase::Canceled, {1100, 90}, {-0.0f, 0}};
    in.gamepad = {true, -0.73f, 1.0f, 0.5f, true, false, true, false};
    f.push_back({0.0333, in});
    // One finger moves by exactly its movement, the other stays as it was.
    in.touches[0] = {0, TouchPhase::Moved, in.touches[0].position + glm::vec2(1.5f, -2), {1.5f, -2}};
    f.push_back({0.0333, in});
    in.gamepad = {true, 0.1234567f, 0, 0.00390625f, false, true, false, true};
    in.tiltSensor = true;
    in.tiltDegrees = -12.3456f;
    f.push_back({0.0333, in});
    in.multiTouchEnabled = false;
    in.tiltDegrees = 1e-30f;  // on no grid
    in.interrupted = true;    // the player called away for one frame
    f.push_back({1e-7, in});
    in.interrupted = false;
    for (int i = 0; i < 5; ++i) f.push_back({1e-7, in});
    f.push_back({1.0 / 60.0, Input{}});
    return f;
}

TEST(InputRecordingTest, EveryFieldOfEveryFrameComesBackExactly) {
    const auto frames = sampleFrames();
    InputRecorder rec;
    for (auto& fr : frames) rec.add(fr.delta, fr.input);
    EXPECT_EQ(rec.frameCount(), frames.size());

    InputPlayback play(rec.bytes());
    ASSERT_TRUE(play.valid());
    ASSERT_EQ(play.frameCount(), frames.size());
    for (int pass = 0; pass < 2; ++pass) {  // and again after a rewind
        for (size_t i = 0; i < frames.size(); ++i) {
            double delta = -1;
            Input got;
            ASSERT_TRUE(play.next(delta, got)) << "frame " << i;
            EXPECT_EQ(std::memcmp(&delta, &frames[i].delta, sizeof delta), 0) << "frame " << i;
            expectSameInput(frames[i].input, got, i);
            EXPECT_EQ(play.frameIndex(), i + 1);
        }
        EXPECT_TRUE(play.finished());
        double d;
        Input in;
        EXPECT_FALSE(play.next(d, in));
        play.rewind();
        EXPECT_EQ(play.frameIndex(), 0u);
    }
}

TEST(InputRecordingTest, UnchangedFramesCostAlmostNothing) {
    // A minute of holding the accelerator at the runner's 1/60 s, with a steer now and then.
    InputRecorder rec;
    Input in;
    in.keyHeld[static_cast<size_t>(Key::Up)] = true;
    for (int i = 0; i < 3600; ++i) {
        in.keyHeld[static_cast<size_t>(Key::Left)] = (i / 120) % 2 == 1;
        rec.add(1.0 / 60.0, in);
    }
    const auto bytes = rec.bytes();
    EXPECT_LT(bytes.size(), 1024u);
    InputPlayback play(bytes);
    EXPECT_EQ(play.frameCount(), 3600u);
}

TEST(InputRecordingTest, BytesThatAreNotARecordingNeverPlay) {
    InputRecorder rec;
    for (auto& fr : sampleFrames()) rec.add(fr.delta, fr.input);
    const auto good = rec.bytes();
    const std::vector<std::vector<uint8_t>> bad = {
        {0x80},                                              // a frame time alone that does not move
        {0x20},                                              // a header with bits no frame has
        {0x00},                                              // a run of unchanged frames without its count
        {0x00, 0x00},                                        // a run of none
        {0x41, 0x01, 0x00},                                  // a raw delta cut short
        {0x48, 0x7f},                                        // more fingers than a screen has
        {0x48, 0x01, 0x00, 0x05},                            // a touch phase that does not exist
        {0x48, 0x01, 0x00, 0x18},                            // a finger both as it was and moved
        std::vector<uint8_t>(good.begin(), good.end() - 1),  // the last frame cut short
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        InputPlayback play(bad[i]);
        EXPECT_FALSE(play.valid()) << "case " << i;
        EXPECT_EQ(play.frameCount(), 0u) << "case " << i;
        double d;
        Input in;
        EXPECT_FALSE(play.next(d, in)) << "case " << i;
    }
    EXPECT_TRUE(InputPlayback({}).valid());  // no frames at all is a recording of nothing
}

TEST(InputRecordingTest, FramesNoRealRunHasAreRefusedAtOnce) {
    // Each would make a replay hang: 2^32 frames in six bytes, frame times no window measures, values
    // that are not numbers at all.
    auto oneFrame = [](double delta, Input in = {}) {
        InputRecorder rec;
        rec.add(delta, in);
        return rec.bytes();
    };
    Input nanTouch;
    nanTouch.touches.push_back(Touch{});
    nanTouch.touches[0].position = {NAN, 3};
    Input hugeMouse;
    hugeMouse.mousePosition = {1e30f, 0};
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> bad = {
        {"2^32 frames", {0x00, 0xff, 0xff, 0xff, 0xff, 0x0f}},
        {"2^32 frames after one", {0x40, 0x00, 0xff, 0xff, 0xff, 0xff, 0x0f}},
        {"a delta of 1e6 s", oneFrame(1e6)},
        {"an infinite delta", oneFrame(INFINITY)},
        {"a delta of 1e308", oneFrame(1e308)},
        {"a negative delta", oneFrame(-0.5)},
        {"a NaN delta", oneFrame(NAN)},
        {"a finger at NaN", oneFrame(1.0 / 60, nanTouch)},
        {"the pointer 1e30 px away", oneFrame(1.0 / 60, hugeMouse)},
    };
    for (const auto& [what, bytes] : bad) {
        InputPlayback play(bytes);
        EXPECT_FALSE(play.valid()) << what;
        EXPECT_EQ(play.frameCount(), 0u) << what;
    }
    // A long real run of unchanged frames is counted, not walked.
    InputPlayback hour({0x40, 0x00, 0xc0, 0x97, 0x0d});  // 1 + 216,000 frames at delta 0
    EXPECT_TRUE(hour.valid());
    EXPECT_EQ(hour.frameCount(), 216001u);
}

TEST(InputRecordingTest, QuantizedValuesAreStoredExactlyAndCompactly) {
    struct Case {
        double delta;
        double want;
    };
    for (const Case& c : {Case{0.016666, 0.0167}, Case{0.01664, 0.0166}, Case{0.00001, 0.0001},
                          Case{0.0, 0.0}, Case{0.25, 0.25}})
        EXPECT_EQ(quantizeFrameDelta(c.delta), c.want) << c.delta;
    EXPECT_EQ(quantizePosition({10.06f, -3.2f}), glm::vec2(10.0f, -3.25f));

    // A window's minute: quantized deltas that jitter, a finger that moves every frame.
    InputRecorder rec;
    Input in;
    for (int i = 0; i < 3600; ++i) {
        in.touches = {{0, i == 0 ? TouchPhase::Began : TouchPhase::Moved,
                       quantizePosition({200.0f + 0.37f * i, 180.0f + 0.11f * i}),
                       quantizePosition({0.37f, 0.11f})}};
        rec.add(quantizeFrameDelta(1.0 / 60.0 + (i % 3) * 0.0003), in);
    }
    const auto bytes = rec.bytes();
    // Each frame: header, delta, count, finger, phase, four coordinates of at most three bytes.
    EXPECT_LT(bytes.size(), 3600u * 16u);
    InputPlayback play(bytes);
    ASSERT_EQ(play.frameCount(), 3600u);
}

}  // namespace
}  // namespace br

namespace br {
namespace {

// A frame with more fingers than a recording keeps makes the run one that would never play back:
// the recorder says so, so that the run is not kept.
TEST(InputRecordingTest, ARunWithMoreThan64FingersAtOnceIsNotPlayable) {
    for (const size_t fingers : {size_t{64}, size_t{65}}) {
        InputRecorder rec;
        Input in;
        rec.add(1.0 / 60, in);
        for (size_t i = 0; i < fingers; ++i)
            in.touches.push_back({static_cast<int>(i), TouchPhase::Began, {1, 1}, {0, 0}});
        rec.add(1.0 / 60, in);
        EXPECT_EQ(rec.playable(), fingers <= 64) << fingers;
        EXPECT_EQ(InputPlayback(rec.bytes()).valid(), rec.playable()) << fingers;
    }
}

}  // namespace
}  // namespace br
