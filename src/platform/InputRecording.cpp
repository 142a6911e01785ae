/*
 * Stores input as differences between frames and plays it back. InputRecorder::add writes a header
 * byte naming the groups that changed, then those groups alone; unchanged frames are just counted
 * in same_ and written later as one run. InputPlayback::decode reads the groups in the same order
 * and lays them over last_, so writer and reader must change together, and a frame can be decoded
 * only after those before it. The quantize functions round values onto the grids that have a short
 * encoding.
 */
#include "platform/InputRecording.h"

#include <cmath>
#include <cstring>

namespace br {

namespace {

constexpr double kDeltaGrid = 1e4;  // steps per second
constexpr double kPixelGrid = 8;    // steps per pixel
constexpr double kAxisGrid = 256;   // steps per unit of a stick, trigger or tilt degree

// Bits of the header byte. The groups follow the header in ascending bit order, and 0x40 and 0x80
// must stay free because decode() uses them to recognise a header.
enum Changed : uint8_t {
    kDelta = 1,
    kKeysChanged = 2,
    kMouse = 4,
    kTouches = 8,
    kPad = 16,
    kOther = 32,  // tilt and the multi-touch switch
};

// Seven bits per byte, lowest first; a set top bit means more follow. 300 becomes 0xAC 0x02, and
// anything below 128 takes one byte.
void putVarint(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

// Interleaves the signs so that small negative numbers stay short too: 0, -1, 1, -2 become 0, 1,
// 2, 3.
uint64_t zigzag(int64_t v) {
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
int64_t unzigzag(uint64_t v) {
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}

template <class T>
void putRaw(std::vector<uint8_t>& out, T v) {
    uint8_t b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.insert(out.end(), b, b + sizeof(T));
}

// A number on its grid as (steps << 1); anything else as 1 and its bits.
constexpr int64_t kMaxSteps = int64_t{1} << 40;
void putFloat(std::vector<uint8_t>& out, float v, double grid) {
    const double scaled = static_cast<double>(v) * grid;
    if (std::isfinite(scaled) && std::fabs(scaled) < static_cast<double>(kMaxSteps)) {
        const int64_t k = std::llround(scaled);
        // The grid form is used only if it reads back as the same float. On the pixel grid 100.5
        // is 804 steps and is written as 3216, but 0.3 would come back as 0.25 and goes out raw.
        // Negative zero compares equal to zero, so its sign needs a test of its own.
        if (static_cast<float>(static_cast<double>(k) / grid) == v && !(v == 0 && std::signbit(v))) {
            putVarint(out, zigzag(k) << 1);
            return;
        }
    }
    putVarint(out, 1);
    putRaw(out, v);
}

// Works like putFloat but without zigzag, since negative values take the raw form. 0.0167 s is 167
// steps and is written as 334.
void putDelta(std::vector<uint8_t>& out, double v) {
    const double scaled = v * kDeltaGrid;
    if (std::isfinite(scaled) && scaled >= 0 && scaled < static_cast<double>(kMaxSteps)) {
        const int64_t k = std::llround(scaled);
        if (static_cast<double>(k) / kDeltaGrid == v) {
            putVarint(out, static_cast<uint64_t>(k) << 1);
            return;
        }
    }
    putVarint(out, 1);
    putRaw(out, v);
}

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
    // Comparing bytes lets an unchanged NaN count as unchanged and tells zero from negative zero;
    // == would do neither.
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool sameVec(glm::vec2 a, glm::vec2 b) {
    return sameFloat(a.x, b.x) && sameFloat(a.y, b.y);
}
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

uint8_t changes(double delta, const Input& in, double lastDelta, const Input& last) {
    uint8_t c = 0;
    if (!sameDelta(delta, lastDelta)) c |= kDelta;
    if (in.keyHeld != last.keyHeld || in.keyDown != last.keyDown || in.keyUp != last.keyUp) c |= kKeysChanged;
    if (!sameMouse(in, last)) c |= kMouse;
    if (!sameTouches(in.touches, last.touches)) c |= kTouches;
    if (!samePad(in.gamepad, last.gamepad)) c |= kPad;
    if (in.tiltSensor != last.tiltSensor || !sameFloat(in.tiltDegrees, last.tiltDegrees) ||
        in.multiTouchEnabled != last.multiTouchEnabled)
        c |= kOther;
    return c;
}

// Reads what putVarint, putFloat and putDelta wrote; every read checks the end of the data.
struct Reader {
    const std::vector<uint8_t>& b;
    // A reference to the caller's cursor, so each read moves the playback itself forward.
    size_t& pos;
    // Once false it stays false. Later reads then give zeros, which lets decode() check once after
    // reading all the groups.
    bool ok = true;

    uint64_t varint() {
        uint64_t v = 0;
        // Ten bytes at most, enough for 64 bits; a tenth byte that still announces another one
        // fails.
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
        // pos never passes the end, so this subtraction cannot wrap.
        if (b.size() - pos < sizeof(T)) {
            fail();
            return v;
        }
        std::memcpy(&v, b.data() + pos, sizeof(T));
        pos += sizeof(T);
        return v;
    }
    float number(double grid) {
        const uint64_t v = varint();
        if (v == 1) return raw<float>();
        // The writer's only odd value is 1, the mark for raw bits.
        if (v & 1) return fail();
        return static_cast<float>(static_cast<double>(unzigzag(v >> 1)) / grid);
    }
    double delta() {
        const uint64_t v = varint();
        if (v == 1) return raw<double>();
        if (v & 1) return fail();
        return static_cast<double>(v >> 1) / kDeltaGrid;
    }
    glm::vec2 position() {
        const float x = number(kPixelGrid);
        return {x, number(kPixelGrid)};
    }
    uint64_t fail() {
        ok = false;
        // Moving to the end makes the reads that follow fail as well.
        pos = b.size();
        return 0;
    }
};

}  // namespace

// Rounds to 0.1 ms, but keeps a positive delta at one step or more: 1/60 s becomes 0.0167 and
// 0.00001 s becomes 0.0001. Zero, negative and NaN values come back as they were.
double quantizeFrameDelta(double seconds) {
    if (!(seconds > 0)) return seconds;
    return std::max(1.0, std::round(seconds * kDeltaGrid)) / kDeltaGrid;
}

// Rounds to eighths of a pixel: 10.3 is 82.4 steps, so it becomes 10.25.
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

// Takes the output as a parameter so that bytes() can close a run on its copy while the recorder's
// own run stays open.
void InputRecorder::flushSame(std::vector<uint8_t>& out) const {
    if (same_ == 0) return;
    out.push_back(0);
    putVarint(out, same_);
}

void InputRecorder::add(double delta, const Input& in) {
    const uint8_t c = changes(delta, in, lastDelta_, last_);
    ++frames_;
    // The first frame gets a header even if it equals the starting state. After it, 60 unchanged
    // frames cost two bytes in all: 0 and 60.
    if (c == 0 && frames_ > 1) {
        ++same_;
        return;
    }
    // The waiting run comes before this frame in time, so it must be written first.
    flushSame(out_);
    same_ = 0;
    out_.push_back(c | 0x40);  // never 0: that starts a run of unchanged frames
    if (c & kDelta) putDelta(out_, delta);
    if (c & kKeysChanged) {
        putVarint(out_, packBits(in.keyHeld));
        putVarint(out_, packBits(in.keyDown));
        putVarint(out_, packBits(in.keyUp));
    }
    if (c & kMouse) {
        // Three bits for each state: held in bits 0 to 2, down in 3 to 5, up in 6 to 8.
        putVarint(out_, packBits(in.mouseHeld) | packBits(in.mouseDown) << 3 | packBits(in.mouseUp) << 6);
        putFloat(out_, in.mousePosition.x, kPixelGrid);
        putFloat(out_, in.mousePosition.y, kPixelGrid);
    }
    if (c & kTouches) {
        putVarint(out_, in.touches.size());
        for (const Touch& t : in.touches) {
            putVarint(out_, zigzag(t.fingerId));
            putVarint(out_, static_cast<uint64_t>(t.phase));
            putFloat(out_, t.position.x, kPixelGrid);
            putFloat(out_, t.position.y, kPixelGrid);
            putFloat(out_, t.deltaPosition.x, kPixelGrid);
            putFloat(out_, t.deltaPosition.y, kPixelGrid);
        }
    }
    if (c & kPad) {
        const Gamepad& g = in.gamepad;
        putVarint(out_, uint64_t{g.connected} | uint64_t{g.confirmPressed} << 1 |
                            uint64_t{g.backPressed} << 2 | uint64_t{g.nextPressed} << 3 |
                            uint64_t{g.prevPressed} << 4);
        putFloat(out_, g.steer, kAxisGrid);
        putFloat(out_, g.throttle, kAxisGrid);
        putFloat(out_, g.brake, kAxisGrid);
    }
    if (c & kOther) {
        putVarint(out_, uint64_t{in.tiltSensor} | uint64_t{in.multiTouchEnabled} << 1);
        putFloat(out_, in.tiltDegrees, kAxisGrid);
    }
    lastDelta_ = delta;
    last_ = in;
}

std::vector<uint8_t> InputRecorder::bytes() const {
    std::vector<uint8_t> out = out_;
    flushSame(out);
    return out;
}

InputPlayback::InputPlayback(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    // One pass over everything: the count, and whether it is a recording at all.
    double d;
    Input in;
    size_t n = 0;
    valid_ = true;
    // The bytes can run out while a run still has frames to give: a closing run of 60 is read in
    // one call and leaves 59 in same_, which must be counted too.
    while (pos_ < bytes_.size() || same_ > 0) {
        if (!decode(d, in)) {
            valid_ = false;
            break;
        }
        ++n;
    }
    // One bad frame voids the whole recording, including the frames decoded before it.
    count_ = valid_ ? n : 0;
    rewind();
}

void InputPlayback::rewind() {
    pos_ = 0;
    index_ = 0;
    same_ = 0;
    last_ = Input{};
    lastDelta_ = 0;
}

bool InputPlayback::next(double& delta, Input& in) {
    if (finished() || !decode(delta, in)) return false;
    ++index_;
    return true;
}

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
        if (!r.ok || n == 0 || n > 0xffffffffu) return false;
        // This call already delivers the first frame of the run.
        same_ = static_cast<uint32_t>(n) - 1;
        delta = lastDelta_;
        in = last_;
        return true;
    }
    if ((c & 0xc0) != 0x40) return false;
    // Changes go to copies, so a frame that fails to decode never becomes the base for the next.
    Input next = last_;
    double d = lastDelta_;
    if (c & kDelta) d = r.delta();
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
        next.mousePosition = r.position();
    }
    if (c & kTouches) {
        const uint64_t n = r.varint();
        if (n > 64) return false;  // more fingers than any screen has: not a recording
        next.touches.assign(static_cast<size_t>(n), Touch{});
        for (Touch& t : next.touches) {
            t.fingerId = static_cast<int>(unzigzag(r.varint()));
            const uint64_t phase = r.varint();
            // Checked before the cast, so no value beyond the enum's last phase gets into a Touch.
            if (phase > static_cast<uint64_t>(TouchPhase::Canceled)) return false;
            t.phase = static_cast<TouchPhase>(phase);
            t.position = r.position();
            t.deltaPosition = r.position();
        }
    }
    if (c & kPad) {
        Gamepad& g = next.gamepad;
        const uint64_t bits = r.varint();
        g.connected = bits & 1;
        g.confirmPressed = bits >> 1 & 1;
        g.backPressed = bits >> 2 & 1;
        g.nextPressed = bits >> 3 & 1;
        g.prevPressed = bits >> 4 & 1;
        g.steer = r.number(kAxisGrid);
        g.throttle = r.number(kAxisGrid);
        g.brake = r.number(kAxisGrid);
    }
    if (c & kOther) {
        const uint64_t bits = r.varint();
        next.tiltSensor = bits & 1;
        next.multiTouchEnabled = bits >> 1 & 1;
        next.tiltDegrees = r.number(kAxisGrid);
    }
    if (!r.ok) return false;
    last_ = next;
    lastDelta_ = d;
    delta = d;
    in = std::move(next);
    return true;
}

}  // namespace br
