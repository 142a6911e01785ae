/*
 * Collects raw touch, button, move and key events between frames and folds them into one Input
 * when buildFrame runs. The queueing methods only append; buildFrame clears the per-frame flags
 * and replays the events in arrival order onto the held state, so the caller has to pass in the
 * Input of the previous frame. Depending on device and mapping, a pointer press also drives finger
 * 0, or finger 0 also drives the pointer. A touch that would begin and end within one frame has
 * its end put back in the queue for the next.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>

namespace br {

namespace {
// Indexed by the value of TouchPhase, so the order must follow the enum.
constexpr const char* kPhaseNames[] = {"began", "moved", "stationary", "ended", "canceled"};
constexpr const char* kKeyNames[] = {"Up", "Down", "Left", "Right", "Escape", "Space", "Enter", "A", "B",
                                     "C",  "D",    "E",    "F",     "G",      "H",     "I",     "J", "K",
                                     "L",  "M",    "N",    "O",     "P",      "Q",     "R",     "S", "T",
                                     "U",  "V",    "W",    "X",     "Y",      "Z"};
// Checks the number of names only; a swapped pair would still compile and parse to the wrong key.
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));
}  // namespace

// Case-sensitive; out keeps its old value when the name is unknown.
bool parseTouchPhase(const std::string& name, TouchPhase& out) {
    for (int i = 0; i < 5; ++i)
        if (name == kPhaseNames[i]) {
            out = static_cast<TouchPhase>(i);
            return true;
        }
    return false;
}

bool parseKey(const std::string& name, Key& out) {
    // Letters are computed, not looked up: "c" gives 'C' - 'A' = 2, so Key::A + 2 = Key::C. This
    // needs A to Z to stay contiguous in Key. The cast is there because isalpha is undefined for
    // negative chars.
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
        out = static_cast<Key>(static_cast<int>(Key::A) +
                               (std::toupper(static_cast<unsigned char>(name[0])) - 'A'));
        return true;
    }
    for (int i = 0; i < static_cast<int>(Key::A); ++i)
        if (name == kKeyNames[i]) {
            out = static_cast<Key>(i);
            return true;
        }
    return false;
}

// The pointer goes into the touches vector, so it dangles once a touch is added or erased.
const Touch* Input::touch(int fingerId) const {
    for (auto& t : touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void InputQueue::touch(int fingerId, TouchPhase phase, glm::vec2 pos, Device from) {
    Event e{Event::Type::Touch};
    e.from = from;
    e.id = fingerId;
    e.phase = phase;
    e.pos = pos;
    events_.push_back(e);
}

void InputQueue::pointerButton(int button, bool down, glm::vec2 pos, Device from) {
    Event e{Event::Type::Button};
    e.from = from;
    e.id = button;
    e.down = down;
    e.pos = pos;
    events_.push_back(e);
}

void InputQueue::pointerMove(glm::vec2 pos, Device from) {
    Event e{Event::Type::Move};
    e.from = from;
    e.pos = pos;
    events_.push_back(e);
}

void InputQueue::key(Key k, bool down) {
    Event e{Event::Type::Key};
    e.key = k;
    e.down = down;
    events_.push_back(e);
}

// Merges one event into the touch with this id, or starts a touch. Ended touches stay in the list
// until the next buildFrame drops them, so the game sees their last phase.
void InputQueue::applyTouch(Input& io, int id, TouchPhase phase, glm::vec2 pos) {
    auto it =
        std::find_if(io.touches.begin(), io.touches.end(), [&](const Touch& t) { return t.fingerId == id; });
    if (it == io.touches.end()) {
        if (phase != TouchPhase::Began) {
            // A touch we never saw begin (or a second event for it this frame after it ended):
            // treat its first event as the beginning so that the game sees a whole touch.
            if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) return;
            phase = TouchPhase::Began;
        }
        io.touches.push_back({id, TouchPhase::Began, pos, {0, 0}});
        return;
    }
    Touch& t = *it;
    // Adds up over the frame: moves from x = 10 to 14 and then to 20 leave a delta of 4 + 6 = 10.
    t.deltaPosition += pos - t.position;
    t.position = pos;
    if (phase == TouchPhase::Began) {
        // A new touch with the id of one that is still down: keep it as one touch.
        return;
    }
    if (t.phase == TouchPhase::Began && phase == TouchPhase::Moved) return;  // began this frame: stays began
    // A rest reported after a move in the same frame must not hide that move.
    if (phase == TouchPhase::Stationary && t.phase == TouchPhase::Moved) return;
    t.phase = phase;
}

void InputQueue::buildFrame(Input& io) {
    // Carry over: drop finished touches, rest the others.
    std::erase_if(io.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : io.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    // Only the edge flags are cleared; mouseHeld and keyHeld carry over, and the presses and
    // releases below are found by comparing with them.
    io.mouseDown.fill(false);
    io.mouseUp.fill(false);
    io.keyDown.fill(false);
    io.keyUp.fill(false);
    // Touches that begin this frame keep phase Began even if they also move.
    std::vector<int> begunNow;

    std::vector<Event> later;  // ends of touches that began this frame: the game must see the beginning
    auto endsFreshTouch = [&](int id, TouchPhase phase) {
        return (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) &&
               std::find(begunNow.begin(), begunNow.end(), id) != begunNow.end();
    };
    for (const Event& e : events_) {
        // Move and key events are still applied at once; only touches and buttons wait behind a
        // deferred end.
        if (!later.empty() && (e.type == Event::Type::Touch || e.type == Event::Type::Button)) {
            later.push_back(e);  // keep the order of pointer events once one is deferred
            continue;
        }
        switch (e.type) {
            case Event::Type::Touch: {
                if (endsFreshTouch(e.id, e.phase)) {
                    later.push_back(e);
                    break;
                }
                // Taken before applyTouch, which may add the touch; otherwise a finger's first
                // event could not be told from its later ones.
                const bool existed = io.touch(e.id) != nullptr;
                applyTouch(io, e.id, e.phase, e.pos);
                // Looked up again because applyTouch adds nothing for the end of an unknown
                // finger.
                if (!existed && io.touch(e.id)) begunNow.push_back(e.id);
                if (touchIsPointer(e) && e.id == 0) {
                    io.mousePosition = e.pos;
                    if (!existed && io.touch(0)) {
                        io.mouseDown[0] = true;
                        io.mouseHeld[0] = true;
                    }
                    if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) {
                        io.mouseUp[0] = true;
                        io.mouseHeld[0] = false;
                    }
                }
                break;
            }
            case Event::Type::Button:
                // The mouse arrays have three entries, so other buttons are dropped before they
                // are used as an index.
                if (e.id < 0 || e.id > 2) break;
                io.mousePosition = e.pos;
                // A repeated down while held is no new press. A press and release in one frame set
                // both mouseDown and mouseUp and leave mouseHeld false.
                if (e.down && !io.mouseHeld[e.id]) io.mouseDown[e.id] = true;
                if (!e.down && io.mouseHeld[e.id]) io.mouseUp[e.id] = true;
                io.mouseHeld[e.id] = e.down;
                if (pointerIsTouch(e) && e.id == 0) {
                    if (e.down) {
                        const bool existed = io.touch(0) != nullptr;
                        applyTouch(io, 0, TouchPhase::Began, e.pos);
                        if (!existed) begunNow.push_back(0);
                        // Remembers that a button press drives finger 0, so that moves without the
                        // button, or a release without its press, leave the touches alone.
                        mouseFinger_ = true;
                    } else if (mouseFinger_) {
                        if (endsFreshTouch(0, TouchPhase::Ended)) {
                            // The click still happened this frame for the pointer; finger 0 ends next frame.
                            later.push_back(
                                {Event::Type::Touch, 0, TouchPhase::Ended, e.pos, false, Key::Up, e.from});
                            // Cleared now because the queued end is a Touch event and will not
                            // pass through this branch. It keeps its device, for which
                            // touchIsPointer is false, so the next frame does not report a second
                            // mouseUp.
                            mouseFinger_ = false;
                            break;
                        }
                        applyTouch(io, 0, TouchPhase::Ended, e.pos);
                        mouseFinger_ = false;
                    }
                }
                break;
            case Event::Type::Move:
                io.mousePosition = e.pos;
                if (pointerIsTouch(e) && mouseFinger_) applyTouch(io, 0, TouchPhase::Moved, e.pos);
                break;
            case Event::Type::Key: {
                const size_t k = static_cast<size_t>(e.key);
                // Key repeat sends further downs while the key is held; they do not count as
                // presses.
                if (e.down && !io.keyHeld[k]) io.keyDown[k] = true;
                if (!e.down && io.keyHeld[k]) io.keyUp[k] = true;
                io.keyHeld[k] = e.down;
                break;
            }
        }
    }
    // Catches touches whose position changed without a Moved event, such as a second Began for a
    // finger that is still down.
    for (auto& t : io.touches) {
        if (std::find(begunNow.begin(), begunNow.end(), t.fingerId) != begunNow.end()) continue;
        if (t.phase == TouchPhase::Stationary && (t.deltaPosition.x != 0 || t.deltaPosition.y != 0))
            t.phase = TouchPhase::Moved;
    }
    io.gamepad = gamepad_;
    io.tiltSensor = tiltSensor_;
    io.tiltDegrees = tiltDegrees_;
    io.interrupted = interrupted_;
    interrupted_ = false;
    // Presses last one frame, while the sticks, triggers and connected flag stay until the next
    // setGamepad.
    gamepad_.confirmPressed = gamepad_.backPressed = gamepad_.nextPressed = gamepad_.prevPressed = false;
    // Deferred events head the next queue, ahead of whatever arrives later.
    events_ = std::move(later);
}

}  // namespace br
