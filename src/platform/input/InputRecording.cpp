/*
 * Encodes frames of input into bytes and decodes them again. The first byte of a record tells its
 * form: 0 starts a counted run of unchanged frames, 0x80 and up is a small change of the delta
 * alone, and 0x40 plus a mask of Changed bits is followed by the changed groups. Recorder and
 * playback each keep the previous frame as the baseline for differences, so add and decode must
 * handle the same fields in the same order. Playback decodes everything once on construction to
 * check and count it, then rewinds and hands out frames one by one.
 */
#include "platform/input/InputRecording.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "platform/core/OutsideInput.h"

namespace br {

namespace {

// The grids are part of the encoding: a recording made with other values would decode to different
// numbers.
constexpr double kDeltaGrid = 1e4;  // steps per second
constexpr double kPixelGrid = 8;    // steps per pixel
constexpr double kAxisGrid = 256;   // steps per unit of a stick, trigger or tilt degree

// Stored in the low six bits of a record's first byte; the top two bits tell the forms of record
// apart, so there is no room for another flag.
enum Changed : uint8_t {
    kDelta = 1,
    kKeysChanged = 2,
    kMouse = 4,
    kTouches = 8,
    kPad = 16,
    kOther = 32,  // tilt, the multi-touch switch and an interruption
};

// Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC 0x02.
void putVarint(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

// Maps 0, -1, 1, -2 to 0, 1, 2, 3, so that small negative steps also make short varints. The right
// shift spreads the sign bit over the whole word.
uint64_t zigzag(int64_t v) {
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
int64_t unzigzag(uint64_t v) {
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}

template <class T>
void putRaw(std::vector<uint8_t>& out, T v) {
    // Copies the bytes as they lie in memory, so the byte order is that of the machine.
    uint8_t b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.insert(out.end(), b, b + sizeof(T));
}

// A number is stored as one of: its steps on its grid ((zigzag << 2) | 0), its steps' difference from the
// previous value of the same field when both are on the grid ((zigzag << 2) | 2), or 1 and its bits.
// Whichever is shortest; values that move a little from frame to frame take a byte.
constexpr int64_t kMaxSteps = int64_t{1} << 40;

// The number of grid steps in v, or nothing when the steps would not give back exactly v. With the
// delta grid 0.0167 is 167 steps, but 1/60 rounds to 167 as well and comes back as 0.0167, so it
// is refused.
template <class T>
std::optional<int64_t> stepsOf(T v, double grid) {
    const double scaled = static_cast<double>(v) * grid;
    // The bound leaves room for the zigzag and tag shifts and for the difference of two step
    // counts in 64 bits.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= static_cast<double>(kMaxSteps)) return std::nullopt;
    const int64_t k = std::llround(scaled);
    // Negative zero equals zero but would come back positive, so it is refused too.
    if (static_cast<T>(static_cast<double>(k) / grid) != v || (v == 0 && std::signbit(v)))
        return std::nullopt;
    return k;
}

size_t varintSize(uint64_t v) {
    size_t n = 1;
    while (v >= 0x80) v >>= 7, ++n;
    return n;
}

// Going from 100.25 to 100.5 on the pixel grid is 802 to 804 steps: the absolute form is 1608 << 2
// = 6432, two bytes, and the relative form is 4 << 2 | 2 = 18, one byte.
template <class T>
void putNumber(std::vector<uint8_t>& out, T v, T previous, double grid) {
    const auto k = stepsOf(v, grid);
    if (!k) {
        // The tag 1 cannot be mistaken for steps, whose low two bits are 00 or 10.
        putVarint(out, 1);
        putRaw(out, v);
        return;
    }
    const uint64_t absolute = zigzag(*k) << 2;
    if (const auto p = stepsOf(previous, grid)) {
        const uint64_t relative = zigzag(*k - *p) << 2 | 2;
        if (varintSize(relative) < varintSize(absolute)) return putVarint(out, relative);
    }
    putVarint(out, absolute);
}

// Element i becomes bit i, so the stored key masks depend on the order of the Key enum.
template <size_t N>
uint64_t packBits(const std::array<bool, N>& bits) {
    static_assert(N <= 64);
    uint64_t v = 0;
    for (size_t i = 0; i < N; ++i)
        if (bits[i]) v |= uint64_t{1} << i;
    return v;
}
template <size_t N>
void unpackBits(uint64_t v, std::array<bool, N>& bits) {
    for (size_t i = 0; i < N; ++i) bits[i] = (v >> i) & 1;
}

// Exact equality, bit for bit where it matters: a replay must see what the run saw.
bool sameFloat(float a, float b) {
    // Unlike ==, this tells 0 from -0 and treats a NaN as equal to the same NaN, so an unchanged
    // field is not written again.
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool sameVec(glm::vec2 a, glm::vec2 b) {
    return sameFloat(a.x, b.x) && sameFloat(a.y, b.y);
}
// Order counts: the same fingers listed in another order are a change.
bool sameTouches(const std::vector<Touch>& a, const std::vector<Touch>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].fingerId != b[i].fingerId || a[i].phase != b[i].phase ||
            !sameVec(a[i].position, b[i].position) || !sameVec(a[i].deltaPosition, b[i].deltaPosition))
            return false;
    return true;
}
bool sameMouse(const Input& a, const Input& b) {
    return sameVec(a.mousePosition, b.mousePosition) && a.mouseHeld == b.mouseHeld &&
           a.mouseDown == b.mouseDown && a.mouseUp == b.mouseUp;
}
bool samePad(const Gamepad& a, const Gamepad& b) {
    return a.connected == b.connected && sameFloat(a.steer, b.steer) && sameFloat(a.throttle, b.throttle) &&
           sameFloat(a.brake, b.brake) && a.confirmPressed == b.confirmPressed &&
           a.backPressed == b.backPressed && a.nextPressed == b.nextPressed && a.prevPressed == b.prevPressed;
}
bool sameDelta(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The same finger in the previous frame, or a finger at the origin.
Touch previousTouch(const Input& last, int fingerId) {
    // The recorder and the playback both take their baseline from here, so they agree on it for
    // new fingers and repeated ids as well.
    for (const Touch& t : last.touches)
        if (t.fingerId == fingerId) return t;
    return Touch{};
}

// Returns the mask of groups that differ from the previous frame; 0 means the frame can join a
// run.
uint8_t changes(double delta, const Input& in, double lastDelta, const Input& last) {
    uint8_t c = 0;
    if (!sameDelta(delta, lastDelta)) c |= kDelta;
    if (in.keyHeld != last.keyHeld || in.keyDown != last.keyDown || in.keyUp != last.keyUp) c |= kKeysChanged;
    if (!sameMouse(in, last)) c |= kMouse;
    if (!sameTouches(in.touches, last.touches)) c |= kTouches;
    if (!samePad(in.gamepad, last.gamepad)) c |= kPad;
    if (in.tiltSensor != last.tiltSensor || !sameFloat(in.tiltDegrees, last.tiltDegrees) ||
        in.multiTouchEnabled != last.multiTouchEnabled || in.interrupted != last.interrupted)
        c |= kOther;
    return c;
}

// Reads what putVarint, putRaw and putNumber wrote; every read checks the end of the data.
struct Reader {
    const std::vector<uint8_t>& b;
    // Refers to the caller's position, so each read moves it on.
    size_t& pos;
    bool ok = true;

    uint64_t varint() {
        uint64_t v = 0;
        // At most ten bytes; a varint that still continues after that is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos >= b.size()) return fail();
            const uint8_t byte = b[pos++];
            v |= static_cast<uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return v;
        }
        return fail();
    }
    template <class T>
    T raw() {
        T v{};
        // The subtraction cannot wrap because pos does not pass the end: varint and raw check
        // before they advance, and fail() sets it to the end.
        if (b.size() - pos < sizeof(T)) {
            fail();
            return v;
        }
        std::memcpy(&v, b.data() + pos, sizeof(T));
        pos += sizeof(T);
        return v;
    }
    template <class T>
    T number(T previous, double grid) {
        const uint64_t v = varint();
        if (v == 1) return raw<T>();
        int64_t k = unzigzag(v >> 2);
        if ((v & 3) == 2) {
            const auto p = stepsOf(previous, grid);
            // A difference is only written against a previous value that is on the grid.
            if (!p) return static_cast<T>(fail());
            k += *p;
        } else if ((v & 3) != 0) {
            // Tag 3, and tag 1 with other bits set, are not written by putNumber.
            return static_cast<T>(fail());
        }
        return static_cast<T>(static_cast<double>(k) / grid);
    }
    glm::vec2 position(glm::vec2 previous) {
        const float x = number(previous.x, kPixelGrid);
        return {x, number(previous.y, kPixelGrid)};
    }
    // Moving to the end makes later reads fail too, so decode can read on and check ok once. The 0
    // lets callers return the result directly.
    uint64_t fail() {
        ok = false;
        pos = b.size();
        return 0;
    }
};

}  // namespace

// Zero, negative and NaN deltas pass through unchanged. A tiny one such as 0.00002 s would round
// to 0 steps and is raised to one step, 0.0001 s.
double quantizeFrameDelta(double seconds) {
    if (!(seconds > 0)) return seconds;
    return std::max(1.0, std::round(seconds * kDeltaGrid)) / kDeltaGrid;
}

// For example 10.3 is 82.4 steps, rounded to 82, which is 10.25.
glm::vec2 quantizePosition(glm::vec2 p) {
    auto q = [](float v) {
        return static_cast<float>(std::round(static_cast<double>(v) * kPixelGrid) / kPixelGrid);
    };
    return {q(p.x), q(p.y)};
}

float quantizeAxis(float v) {
    return static_cast<float>(std::round(static_cast<double>(v) * kAxisGrid) / kAxisGrid);
}

void InputRecorder::clear() {
    *this = InputRecorder{};
}

// Writes the pending run to the given vector without ending it, which lets bytes() finish a copy
// while recording goes on.
void InputRecorder::flushSame(std::vector<uint8_t>& out) const {
    if (same_ == 0) return;
    out.push_back(0);
    putVarint(out, same_);
}

void InputRecorder::add(double delta, const Input& in) {
    // Stays false until clear(), even if later frames hold fewer fingers.
    if (in.touches.size() > kMaxTouches) playable_ = false;
    const uint8_t c = changes(delta, in, lastDelta_, last_);
    ++frames_;
    // The first frame gets a record of its own even if it equals the default baseline; its first
    // byte is then 0x40 with nothing after it.
    if (c == 0 && frames_ > 1) {
        ++same_;
        return;
    }
    // The pending run came before this frame, so it has to be written first.
    flushSame(out_);
    same_ = 0;
    if (c == kDelta) {
        // Only a window's frame time moved, by a little: one byte.
        const auto k = stepsOf(delta, kDeltaGrid), p = stepsOf(lastDelta_, kDeltaGrid);
        // Zigzag turns -64 to 63 into 0 to 127, which fits below the high bit: from 0.0167 to
        // 0.0168 s is one step, stored as 0x82. The difference is not 0 here, since two different
        // deltas on the grid have different step counts.
        if (k && p && *k - *p >= -64 && *k - *p <= 63) {
            out_.push_back(static_cast<uint8_t>(0x80 | zigzag(*k - *p)));
            // last_ needs no update, because nothing but the delta changed.
            lastDelta_ = delta;
            return;
        }
    }
    out_.push_back(c | 0x40);  // never 0 (a run of unchanged frames) nor 0x80 and up (a delta alone)
    if (c & kDelta) putNumber(out_, delta, lastDelta_, kDeltaGrid);
    if (c & kKeysChanged) {
        putVarint(out_, packBits(in.keyHeld));
        putVarint(out_, packBits(in.keyDown));
        putVarint(out_, packBits(in.keyUp));
    }
    if (c & kMouse) {
        // Three groups of three bits, held lowest: the left button going down this frame is 1 | 1
        // << 3 = 9.
        putVarint(out_, packBits(in.mouseHeld) | packBits(in.mouseDown) << 3 | packBits(in.mouseUp) << 6);
        putNumber(out_, in.mousePosition.x, last_.mousePosition.x, kPixelGrid);
        putNumber(out_, in.mousePosition.y, last_.mousePosition.y, kPixelGrid);
    }
    if (c & kTouches) {
        putVarint(out_, in.touches.size());
        for (const Touch& t : in.touches) {
            // A finger as it was, or one whose movement is where it went: no numbers for those.
            const Touch before = previousTouch(last_, t.fingerId);
            const bool same =
                sameVec(t.position, before.position) && sameVec(t.deltaPosition, before.deltaPosition);
            // Compared bit for bit, because playback repeats this same subtraction instead of
            // reading a delta.
            const bool moved = !same && sameVec(t.deltaPosition, t.position - before.position);
            putVarint(out_, zigzag(t.fingerId));
            // Phase in bits 0 to 2, then the two flags, which exclude each other. A Moved finger
            // whose delta follows from its position gives 1 | 16 = 17.
            putVarint(out_, static_cast<uint64_t>(t.phase) | uint64_t{same} << 3 | uint64_t{moved} << 4);
            if (same) continue;
            putNumber(out_, t.position.x, before.position.x, kPixelGrid);
            putNumber(out_, t.position.y, before.position.y, kPixelGrid);
            if (moved) continue;
            putNumber(out_, t.deltaPosition.x, before.deltaPosition.x, kPixelGrid);
            putNumber(out_, t.deltaPosition.y, before.deltaPosition.y, kPixelGrid);
        }
    }
    if (c & kPad) {
        const Gamepad &g = in.gamepad, &p = last_.gamepad;
        const bool steer = !sameFloat(g.steer, p.steer), throttle = !sameFloat(g.throttle, p.throttle),
                   brake = !sameFloat(g.brake, p.brake);
        // The low three bits say which axis values follow; the buttons and the connected flag are
        // written whenever anything on the pad changed.
        putVarint(out_, uint64_t{steer} | uint64_t{throttle} << 1 | uint64_t{brake} << 2 |
                            uint64_t{g.connected} << 3 | uint64_t{g.confirmPressed} << 4 |
                            uint64_t{g.backPressed} << 5 | uint64_t{g.nextPressed} << 6 |
                            uint64_t{g.prevPressed} << 7);
        if (steer) putNumber(out_, g.steer, p.steer, kAxisGrid);
        if (throttle) putNumber(out_, g.throttle, p.throttle, kAxisGrid);
        if (brake) putNumber(out_, g.brake, p.brake, kAxisGrid);
    }
    if (c & kOther) {
        putVarint(out_, uint64_t{in.tiltSensor} | uint64_t{in.multiTouchEnabled} << 1 |
                            uint64_t{in.interrupted} << 2);
        putNumber(out_, in.tiltDegrees, last_.tiltDegrees, kAxisGrid);
    }
    // From here on this frame is the baseline, as it will be in decode once the record is read.
    lastDelta_ = delta;
    last_ = in;
}

std::vector<uint8_t> InputRecorder::bytes() const {
    std::vector<uint8_t> out = out_;
    flushSame(out);
    return out;
}

namespace {

// What a real run can hold; a recording is outside input, so anything beyond is refused whole.
constexpr uint64_t kMaxFrames = 4'000'000;  // over 18 hours at 60 frames a second
// A bound of its own, because 4,000,000 frames of up to 1 s each could otherwise last about 46
// days.
constexpr double kMaxSeconds = 24 * 3600.0;
constexpr double kMaxFrameDelta = 1.0;  // a window measures at most 1/3 s
constexpr float kMaxPixels = 1e9f;
constexpr float kMaxAxis = 1e4f;  // sticks and triggers are within 1, tilt within 180 degrees

bool inRange(float v, float limit) {
    return finiteIn(v, -limit, limit);
}
bool inRange(glm::vec2 v, float limit) {
    return inRange(v.x, limit) && inRange(v.y, limit);
}

// Every value a decoded frame hands to the game is one a real frame can have.
bool plausible(double delta, const Input& in) {
    if (!finiteIn(delta, 0, kMaxFrameDelta)) return false;
    if (!inRange(in.mousePosition, kMaxPixels)) return false;
    // A movement may be twice as large as a position, since it can lead from one limit to the
    // opposite one.
    for (const Touch& t : in.touches)
        if (!inRange(t.position, kMaxPixels) || !inRange(t.deltaPosition, 2 * kMaxPixels)) return false;
    const Gamepad& g = in.gamepad;
    return inRange(g.steer, kMaxAxis) && inRange(g.throttle, kMaxAxis) && inRange(g.brake, kMaxAxis) &&
           inRange(in.tiltDegrees, kMaxAxis);
}

}  // namespace

InputPlayback::InputPlayback(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    // One pass over everything: the count, and whether it is a recording at all. A run of unchanged
    // frames is counted at once, so that the pass costs the bytes, not the frames they stand for.
    double d;
    Input in;
    uint64_t n = 0;
    double seconds = 0;
    valid_ = true;
    while (pos_ < bytes_.size()) {
        if (!decode(d, in) || !plausible(d, in)) {
            valid_ = false;
            break;
        }
        // For a run, decode returned the first frame and left the rest in same_: a run of 600
        // leaves 599, so 600 are counted. Clearing same_ makes the next decode read a new record.
        const uint64_t frames = uint64_t{1} + same_;
        same_ = 0;
        n += frames;
        seconds += d * static_cast<double>(frames);
        if (n > kMaxFrames || seconds > kMaxSeconds) {
            valid_ = false;
            break;
        }
    }
    count_ = valid_ ? static_cast<size_t>(n) : 0;
    // The pass above used the same position and baseline as next(), so both must go back to the
    // start.
    rewind();
}

// Restores the default Input and zero delta that a new recorder starts from; the first record is
// relative to them.
void InputPlayback::rewind() {
    pos_ = 0;
    index_ = 0;
    same_ = 0;
    last_ = Input{};
    lastDelta_ = 0;
}

// Invalid bytes have a count of 0 and so count as finished. Both outputs are left alone when this
// returns false.
bool InputPlayback::next(double& delta, Input& in) {
    if (finished() || !decode(delta, in)) return false;
    ++index_;
    return true;
}

// Produces one frame, from the current run or from the next record. The outputs and the baseline
// are written only on success, though pos_ may already have moved.
bool InputPlayback::decode(double& delta, Input& in) {
    if (same_ > 0) {
        --same_;
        delta = lastDelta_;
        in = last_;
        return true;
    }
    Reader r{bytes_, pos_};
    if (pos_ >= bytes_.size()) return false;
    const uint8_t c = bytes_[pos_++];
    if (c == 0) {
        const uint64_t n = r.varint();
        // An empty run is not written, and a longer one would not fit the 32 bits of same_.
        if (!r.ok || n == 0 || n > 0xffffffffu) return false;
        same_ = static_cast<uint32_t>(n) - 1;
        delta = lastDelta_;
        in = last_;
        return true;
    }
    if (c & 0x80) {
        const auto p = stepsOf(lastDelta_, kDeltaGrid);
        if (!p || c == 0x80) return false;  // a delta alone that does not move is never written
        // Reverses the one-byte form: 0x82 holds 2, which is one step up, so 167 steps become 168,
        // or 0.0168 s.
        lastDelta_ = static_cast<double>(*p + unzigzag(c & 0x7f)) / kDeltaGrid;
        delta = lastDelta_;
        in = last_;
        return true;
    }
    // Refuses first bytes 0x01 to 0x3f, which no form uses.
    if ((c & 0xc0) != 0x40) return false;
    // Groups missing from the mask keep their previous values. Differences are taken against
    // last_, which stays untouched until the whole record has been read.
    Input next = last_;
    double d = lastDelta_;
    if (c & kDelta) d = r.number(lastDelta_, kDeltaGrid);
    if (c & kKeysChanged) {
        unpackBits(r.varint(), next.keyHeld);
        unpackBits(r.varint(), next.keyDown);
        unpackBits(r.varint(), next.keyUp);
    }
    if (c & kMouse) {
        const uint64_t bits = r.varint();
        unpackBits(bits & 7, next.mouseHeld);
        unpackBits(bits >> 3 & 7, next.mouseDown);
        unpackBits(bits >> 6 & 7, next.mouseUp);
        next.mousePosition = r.position(last_.mousePosition);
    }
    if (c & kTouches) {
        const uint64_t n = r.varint();
        // Checked before the list is sized, so a damaged count cannot ask for a huge allocation.
        if (n > kMaxTouches) return false;  // more fingers than any screen has: not a recording
        next.touches.assign(static_cast<size_t>(n), Touch{});
        for (Touch& t : next.touches) {
            t.fingerId = static_cast<int>(unzigzag(r.varint()));
            const uint64_t bits = r.varint();
            const uint64_t phase = bits & 7;
            // Refuses phases past the enum, unknown bits, and both flags together, which add()
            // does not write.
            if (phase > static_cast<uint64_t>(TouchPhase::Canceled) || bits > 31 || (bits & 24) == 24)
                return false;
            t.phase = static_cast<TouchPhase>(phase);
            const Touch before = previousTouch(last_, t.fingerId);
            if (bits & 8) {
                t.position = before.position;
                t.deltaPosition = before.deltaPosition;
                continue;
            }
            t.position = r.position(before.position);
            // Uses the position just read, so the subtraction has the same operands as in add()
            // and gives the same bits.
            t.deltaPosition = bits & 16 ? t.position - before.position : r.position(before.deltaPosition);
        }
    }
    if (c & kPad) {
        Gamepad& g = next.gamepad;
        const uint64_t bits = r.varint();
        g.connected = bits >> 3 & 1;
        g.confirmPressed = bits >> 4 & 1;
        g.backPressed = bits >> 5 & 1;
        g.nextPressed = bits >> 6 & 1;
        g.prevPressed = bits >> 7 & 1;
        // An axis whose bit is clear keeps the value copied from the previous frame.
        if (bits & 1) g.steer = r.number(last_.gamepad.steer, kAxisGrid);
        if (bits >> 1 & 1) g.throttle = r.number(last_.gamepad.throttle, kAxisGrid);
        if (bits >> 2 & 1) g.brake = r.number(last_.gamepad.brake, kAxisGrid);
    }
    if (c & kOther) {
        const uint64_t bits = r.varint();
        next.tiltSensor = bits & 1;
        next.multiTouchEnabled = bits >> 1 & 1;
        next.interrupted = bits >> 2 & 1;
        next.tiltDegrees = r.number(last_.tiltDegrees, kAxisGrid);
    }
    // Covers every read above, so a cut-off record changes neither the baseline nor the outputs.
    if (!r.ok) return false;
    // Must come before next is moved into the output.
    last_ = next;
    lastDelta_ = d;
    delta = d;
    in = std::move(next);
    return true;
}

}  // namespace br
