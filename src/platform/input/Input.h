#pragma once
// The input model the game reads each frame: touches (finger id, phase, position and movement in
// screen pixels, origin bottom left), the primary pointer (mouse, or finger 0 on a phone), keys
// held and pressed, and a game controller. Backends (the SDL window, the headless runner) feed raw
// events into an InputQueue; the engine turns them into one frame's Input at the start of a frame.
#include <array>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace br {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
bool parseTouchPhase(const std::string& name, TouchPhase& out);

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // movement since the last frame, pixels
};

enum class Key {
    Up,
    Down,
    Left,
    Right,
    Escape,
    Space,
    Enter,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Count
};
// "Up", "Down", "Left", "Right", "Escape", "Space", "Enter" or a single letter (either case).
bool parseKey(const std::string& name, Key& out);

// A game controller as the game uses it. Values are for this frame.
struct Gamepad {
    bool connected = false;
    float steer = 0;                                // -1 left .. 1 right (left stick)
    float throttle = 0;                             // 0 .. 1 (right trigger)
    float brake = 0;                                // 0 .. 1 (left trigger)
    bool confirmPressed = false;                    // A: press the focused on-screen button
    bool backPressed = false;                       // B or Start: the back key
    bool nextPressed = false, prevPressed = false;  // d-pad: move the focus
};

struct Input {
    std::vector<Touch> touches;
    glm::vec2 mousePosition{0.0f};
    std::array<bool, 3> mouseHeld{}, mouseDown{}, mouseUp{};
    std::array<bool, static_cast<size_t>(Key::Count)> keyHeld{}, keyDown{}, keyUp{};
    Gamepad gamepad;
    // The device's tilt where a sensor gives it (a phone's browser): roll in degrees, positive when
    // the right edge is lower. Zero and false elsewhere.
    bool tiltSensor = false;
    float tiltDegrees = 0;
    bool multiTouchEnabled = true;
    // The player was called away this frame: the window lost focus or was minimised, the page was
    // hidden (another tab, the phone locked, a call). A running level pauses itself.
    bool interrupted = false;

    int touchCount() const { return static_cast<int>(touches.size()); }
    const Touch* touch(int fingerId) const;
    bool key(Key k) const { return keyHeld[static_cast<size_t>(k)]; }
    bool keyPressed(Key k) const { return keyDown[static_cast<size_t>(k)]; }
    bool keyReleased(Key k) const { return keyUp[static_cast<size_t>(k)]; }
    bool pointerDown(int button = 0) const { return mouseDown[button]; }
    bool pointerHeld(int button = 0) const { return mouseHeld[button]; }
    bool pointerUp(int button = 0) const { return mouseUp[button]; }
};

// Raw events between two frames, in arrival order.
class InputQueue {
public:
    // desktop: the left mouse button also acts as finger 0. phone: finger 0 also moves and presses
    // the primary pointer.
    enum class Mapping { Desktop, Phone };
    explicit InputQueue(Mapping m = Mapping::Desktop) : mapping_(m) {}

    // Where an event comes from. Mapped events (scripts, which send a tap as both a touch and a
    // click) follow the mapping. A window knows its devices: a touch screen's finger 0 presses the
    // pointer and a mouse's left button is finger 0 whatever the mapping, so a phone's browser and a
    // desktop's mouse both work.
    enum class Device { Mapped, TouchScreen, Mouse };

    void touch(int fingerId, TouchPhase phase, glm::vec2 pos, Device from = Device::Mapped);
    void pointerButton(int button, bool down, glm::vec2 pos, Device from = Device::Mapped);
    void pointerMove(glm::vec2 pos, Device from = Device::Mapped);
    void key(Key k, bool down);
    void setGamepad(const Gamepad& g) { gamepad_ = g; }
    void setTilt(bool sensor, float degrees) { tiltSensor_ = sensor, tiltDegrees_ = degrees; }
    // The next frame's input says the player was called away.
    void interrupt() { interrupted_ = true; }

    // Builds this frame's input from the previous frame's and the queued events, then empties the
    // queue. Touches that ended or were cancelled last frame are gone; touches with no event this
    // frame are stationary with no movement.
    void buildFrame(Input& io);

private:
    struct Event {
        enum class Type { Touch, Button, Move, Key } type;
        int id = 0;
        TouchPhase phase = TouchPhase::Began;
        glm::vec2 pos{0.0f};
        bool down = false;
        Key key = Key::Up;
        Device from = Device::Mapped;
    };
    // Finger 0 of this event drives the pointer; the pointer of this event drives finger 0.
    bool touchIsPointer(const Event& e) const {
        return e.from == Device::TouchScreen || (e.from == Device::Mapped && mapping_ == Mapping::Phone);
    }
    bool pointerIsTouch(const Event& e) const {
        return e.from == Device::Mouse || (e.from == Device::Mapped && mapping_ == Mapping::Desktop);
    }
    void applyTouch(Input& io, int id, TouchPhase phase, glm::vec2 pos);
    Mapping mapping_;
    std::vector<Event> events_;
    Gamepad gamepad_;
    bool tiltSensor_ = false;
    float tiltDegrees_ = 0;
    bool interrupted_ = false;
    // Frames in which a mouse-driven finger 0 exists (desktop mapping).
    bool mouseFinger_ = false;
};

}  // namespace br
