// The input model: touch phases across frames, the desktop and phone pointer mappings, keys.
#include <gtest/gtest.h>

#include "platform/input/Input.h"

using br::Input;
using br::InputQueue;
using br::TouchPhase;

TEST(InputTest, TouchPhasesAcrossFrames) {
    InputQueue q(InputQueue::Mapping::Phone);
    Input io;
    // The finger is down before the first frame is built, so that frame reports it as Began. Each
    // later frame then depends on what came in since the last one: nothing gives Stationary, a
    // move gives Moved.
    q.touch(3, TouchPhase::Began, {10, 10});
    q.buildFrame(io);
    ASSERT_EQ(io.touchCount(), 1);
    EXPECT_EQ(io.touches[0].fingerId, 3);
    EXPECT_EQ(io.touches[0].phase, TouchPhase::Began);
    q.buildFrame(io);  // no event: still down, resting
    ASSERT_EQ(io.touchCount(), 1);
    EXPECT_EQ(io.touches[0].phase, TouchPhase::Stationary);
    q.touch(3, TouchPhase::Moved, {14, 7});
    q.buildFrame(io);
    EXPECT_EQ(io.touches[0].phase, TouchPhase::Moved);
    // The delta is the new position minus the last one: {14, 7} less {10, 10} is {4, -3}.
    EXPECT_EQ(io.touches[0].deltaPosition, glm::vec2(4, -3));
    q.touch(3, TouchPhase::Ended, {14, 7});
    q.buildFrame(io);
    ASSERT_EQ(io.touchCount(), 1);  // a finger lifted this frame is still listed, as ended
    EXPECT_EQ(io.touches[0].phase, TouchPhase::Ended);
    q.buildFrame(io);
    EXPECT_EQ(io.touchCount(), 0);
}

TEST(InputTest, ATouchThatBeginsAndEndsInOneFrameIsSeenBeginningFirst) {
    InputQueue q(InputQueue::Mapping::Phone);
    Input io;
    q.touch(0, TouchPhase::Began, {5, 5});
    // Both events wait in the queue for one frame. The release is held over to the second frame,
    // so code that looks once per frame gets pointerDown and then pointerUp, and the finger is
    // gone in the third.
    q.touch(0, TouchPhase::Ended, {5, 5});
    q.buildFrame(io);
    ASSERT_EQ(io.touchCount(), 1);
    EXPECT_EQ(io.touches[0].phase, TouchPhase::Began);
    EXPECT_TRUE(io.pointerDown(0));  // on a phone finger 0 is the primary pointer
    q.buildFrame(io);
    EXPECT_EQ(io.touches[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(io.pointerUp(0));
    q.buildFrame(io);
    EXPECT_EQ(io.touchCount(), 0);
}

TEST(InputTest, OnADesktopTheLeftButtonIsFingerZero) {
    InputQueue q(InputQueue::Mapping::Desktop);
    Input io;
    q.pointerButton(0, true, {100, 50});
    q.buildFrame(io);
    EXPECT_TRUE(io.pointerDown(0));
    ASSERT_NE(io.touch(0), nullptr);
    EXPECT_EQ(io.touch(0)->phase, TouchPhase::Began);
    q.pointerMove({120, 50});
    q.buildFrame(io);
    EXPECT_EQ(io.touch(0)->phase, TouchPhase::Moved);
    EXPECT_TRUE(io.pointerHeld(0));
    q.pointerButton(0, false, {120, 50});
    q.buildFrame(io);
    EXPECT_TRUE(io.pointerUp(0));
    EXPECT_EQ(io.touch(0)->phase, TouchPhase::Ended);
    // Other buttons are not touches; a touch on a desktop does not move the pointer.
    q.pointerButton(1, true, {1, 1});
    // Finger 0 ended in the frame before, so finger 5 is the one touch left. The pointer stays at
    // {1, 1}, where the button 1 event put it, and not at {300, 300}.
    q.touch(5, TouchPhase::Began, {300, 300});
    q.buildFrame(io);
    EXPECT_EQ(io.touchCount(), 1);
    EXPECT_EQ(io.touches[0].fingerId, 5);
    EXPECT_EQ(io.mousePosition, glm::vec2(1, 1));
}

TEST(InputTest, KeysHeldPressedAndReleased) {
    InputQueue q;
    Input io;
    q.key(br::Key::Up, true);
    q.buildFrame(io);
    EXPECT_TRUE(io.key(br::Key::Up));
    EXPECT_TRUE(io.keyPressed(br::Key::Up));
    // No key event came in between: the held state carries over, while the pressed edge lasts for
    // one frame.
    q.buildFrame(io);
    EXPECT_TRUE(io.key(br::Key::Up));
    EXPECT_FALSE(io.keyPressed(br::Key::Up));
    q.key(br::Key::Up, false);
    q.buildFrame(io);
    EXPECT_FALSE(io.key(br::Key::Up));
    EXPECT_TRUE(io.keyReleased(br::Key::Up));
    br::Key k;
    EXPECT_TRUE(br::parseKey("w", k));
    EXPECT_EQ(k, br::Key::W);
    EXPECT_TRUE(br::parseKey("Escape", k));
    EXPECT_EQ(k, br::Key::Escape);
    // The single letter "w" was accepted in lower case, but a shortened name is refused.
    EXPECT_FALSE(br::parseKey("Esc", k));
}
