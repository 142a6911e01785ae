/*
 * Turns a runner script, one JSON object per line, into a list of actions sorted by run time, or
 * into the first error found with its line number. The line loop skips blank and "#" lines and
 * hands the others to parseLine, which finds the one key that names an action in kActions, checks
 * which fields may stand beside it and lets readAction fill a ScriptAction. Readers at any depth
 * give up through fail(), whose exception is caught in that loop, so callers get errors as a
 * value. One bad line rejects the script as a whole, and actions read before it are dropped.
 */
#include "platform/runner/RunnerScript.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/OutsideInput.h"
#include "platform/runner/Automation.h"

namespace br {
namespace {

// ordered_json keeps the keys in file order, so "prefs" writes happen in the order the script lists them.
using Json = nlohmann::ordered_json;
using Kind = ScriptAction::Kind;

// Thrown inside the parser of one line and turned into a ScriptError by the line loop.
struct BadLine {
    std::string reason;
};

// Being noreturn, it may end functions that return a value, such as point and prefValue, without a
// dummy return after it.
[[noreturn]] void fail(std::string reason) {
    throw BadLine{std::move(reason)};
}

constexpr std::size_t kMaxQuoted = 40;
constexpr std::size_t kMaxReason = 200;

// A script value echoed in a reason: JSON-quoted (so control characters cannot break the line) and cut short.
std::string inQuotes(std::string_view text) {
    return echoed(text, kMaxQuoted);
}

// Makes a reason fit one log line: control characters become spaces, then the text is cut, so 250
// bytes end as 200 plus three dots.
std::string oneLine(std::string reason) {
    for (char& c : reason) {
        // The cast matters where char is signed: bytes of UTF-8 letters would be negative there,
        // compare below 0x20 and be blanked.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
    if (reason.size() > kMaxReason) {
        reason.resize(kMaxReason);
        reason += "...";
    }
    return reason;
}

// One row per action: the key that names it in a line, the kind that selects its reader, and the
// fields allowed beside it. A new kind also needs a case in readAction.
struct ActionName {
    std::string_view name;
    Kind kind;
    std::initializer_list<std::string_view>
        extraFields;  // other top-level keys the action takes besides "at"
};

// Sized by its list, so that a new action is one line.
const ActionName kActions[] = {
    {"press", Kind::Press, {}},
    {"hold", Kind::Hold, {"seconds"}},
    {"tap", Kind::Tap, {}},
    {"touch", Kind::Touch, {}},
    {"drag", Kind::Drag, {}},
    {"pointer", Kind::Pointer, {}},
    {"key", Kind::Key, {"down"}},
    {"autopilot", Kind::Autopilot, {"pass"}},
    {"tilt", Kind::Tilt, {}},
    {"focus", Kind::Focus, {}},
    {"ads", Kind::Ads, {}},
    {"prefs", Kind::Prefs, {}},
    {"load", Kind::Load, {}},
    {"screen", Kind::Screen, {}},
    {"replay", Kind::Replay, {"bus"}},
    {"dump", Kind::Dump, {"objects"}},
    {"exit", Kind::Exit, {}},
};

// Exact, case-sensitive match. The pointer leads into the static table, so it stays valid after
// the line's JSON is gone.
const ActionName* findAction(std::string_view key) {
    for (const auto& a : kActions) {
        if (a.name == key) return &a;
    }
    return nullptr;
}

// True for a field that belongs to some action, not necessarily the one in the line. It keeps
// lineAction from calling a field such as "seconds" an unknown action; onlyActionFields checks the
// match with the actual action.
bool isExtraField(std::string_view key) {
    return std::any_of(std::begin(kActions), std::end(kActions), [&](const ActionName& a) {
        return std::find(a.extraFields.begin(), a.extraFields.end(), key) != a.extraFields.end();
    });
}

// --- typed field readers; `name` is how the field is called in reasons, e.g. "touch.phase" ---

const Json& required(const Json& obj, std::string_view key, std::string_view name) {
    // The result is a reference into obj, so it must not outlive the parsed line.
    const auto it = obj.find(key);
    if (it == obj.end()) fail(inQuotes(name) + " is missing");
    return *it;
}

// Catches misspelled or misplaced fields, which would otherwise be ignored in silence. Missing
// ones are the business of required().
void onlyFields(const Json& obj, std::string_view name, std::initializer_list<std::string_view> allowed) {
    for (const auto& [k, v] : obj.items()) {
        if (std::find(allowed.begin(), allowed.end(), k) == allowed.end())
            fail("unexpected field " + inQuotes(k) + " in " + inQuotes(name));
    }
}

double nonNegativeNumber(const Json& v, std::string_view name) {
    // The type test must come first: get<double>() on a string throws the library's own exception,
    // which the line loop does not catch.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
        fail(inQuotes(name) + " must be a number >= 0");
    if (v.get<double>() > kMaxRunSeconds)
        fail(inQuotes(name) + " must be at most " + std::to_string(static_cast<int>(kMaxRunSeconds)) +
             " seconds");
    return v.get<double>();
}

int nonNegativeInt(const Json& v, std::string_view name) {
    // Read as a double, so 3.0 passes as 3 while 2.5 fails. The range is checked before the cast
    // to int, because converting a value that does not fit is undefined.
    const double d = v.is_number() ? v.get<double>() : -1.0;
    if (!v.is_number() || !(d >= 0) || d != std::trunc(d) || d > std::numeric_limits<int>::max())
        fail(inQuotes(name) + " must be a whole number >= 0");
    return static_cast<int>(d);
}

bool boolean(const Json& v, std::string_view name) {
    if (!v.is_boolean()) fail(inQuotes(name) + " must be true or false");
    return v.get<bool>();
}

std::string nonEmptyString(const Json& v, std::string_view name) {
    if (!v.is_string() || v.get_ref<const std::string&>().empty())
        fail(inQuotes(name) + " must be a non-empty string");
    return v.get<std::string>();
}

glm::vec2 point(const Json& v, std::string_view name) {
    // Negative coordinates and ones beyond any screen are accepted; just the float range is
    // enforced. 1e39 is a valid double but above the float limit of about 3.4e38, so it is
    // refused.
    const auto coordinate = [](const Json& c) -> std::optional<float> {
        if (!c.is_number()) return std::nullopt;
        const double d = c.get<double>();
        // Checked before the cast: a double beyond the float range does not convert.
        if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return std::nullopt;
        return static_cast<float>(d);
    };
    // A wrong length, a wrong type and a coordinate out of range all fall through to the same
    // message below.
    if (v.is_array() && v.size() == 2) {
        const auto x = coordinate(v[0]);
        const auto y = coordinate(v[1]);
        if (x && y) return {*x, *y};
    }
    fail(inQuotes(name) + " must be [X, Y] with two numbers");
}

// --- value checks ---

constexpr std::array<std::string_view, 5> kPhases{"began", "moved", "stationary", "ended", "canceled"};
constexpr std::array<std::string_view, 7> kKeyNames{"Up",     "Down",  "Left", "Right",
                                                    "Escape", "Space", "Enter"};
constexpr std::array<std::string_view, 4> kNetworks{"A", "B", "C", "video"};

template <std::size_t N>
bool oneOf(const std::array<std::string_view, N>& names, std::string_view s) {
    return std::find(names.begin(), names.end(), s) != names.end();
}

bool isKeyName(std::string_view s) {
    // A single letter is accepted in either case and stored as written; the longer names must
    // match exactly, so "escape" is refused.
    if (s.size() == 1) return (s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z');
    return oneOf(kKeyNames, s);
}

std::variant<int32_t, std::string> prefValue(const Json& v, const std::string& name) {
    // A string stays a string even when it looks like a number: "3" is stored as text, 3 as an
    // integer. True, null, lists and objects reach the last fail().
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) {
        // Integers are compared as such: a double would round values near the limits.
        if (v.is_number_unsigned()) {
            // The parser stores integers without a minus sign as unsigned, so 2147483647 passes
            // here and 2147483648 goes on to the failure below.
            if (v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
                return static_cast<int32_t>(v.get<uint64_t>());
        } else if (v.is_number_integer()) {
            // Negative integers arrive here: -2147483648 is the lowest that fits.
            const int64_t i = v.get<int64_t>();
            if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
                return static_cast<int32_t>(i);
        } else {
            // Numbers written with a fraction or exponent: 1e3 becomes 1000 and 3.0 becomes 3,
            // while 2.5 is refused.
            const double d = v.get<double>();
            if (d == std::trunc(d) && d >= std::numeric_limits<int32_t>::min() &&
                d <= std::numeric_limits<int32_t>::max())
                return static_cast<int32_t>(d);
        }
        fail(inQuotes(name) + " must be a whole number that fits 32 bits");
    }
    fail(inQuotes(name) + " must be a number or a string");
}

// --- one line ---

// The line as a JSON object.
Json parseObject(const std::string& text) {
    // Values are echoed and compared by recursive code: refuse what nests deeper than any action does.
    if (const auto deep = jsonTooDeepAt(text); deep != std::string::npos)
        fail("column " + std::to_string(deep + 1) + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
             " levels");
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." -> "column 5: ..."; a
        // number too large for a double comes as "[json.exception.out_of_range.406] number overflow parsing
        // '1e999'".
        std::string what = e.what();
        if (const auto p = what.find("] "); p != std::string::npos) what.erase(0, p + 2);
        constexpr std::string_view kPrefix = "parse error at line 1, ";
        if (what.starts_with(kPrefix)) what.erase(0, kPrefix.size());
        fail("malformed JSON: " + what);
    }
    // Valid JSON such as a list or a bare number stops here, since the later steps look up keys.
    if (!j.is_object()) fail("a line must be a JSON object");
    return j;
}

// The one action the line names.
const ActionName& lineAction(const Json& j) {
    // Keys may come in any order, so an unknown key is only remembered until the whole line has
    // been seen. {"at":1,"pres":"x"} gives unknown action "pres", {"at":1,"seconds":2} gives "no
    // action in line", and with a known action present the stray key is left to onlyActionFields.
    const ActionName* action = nullptr;
    std::string unknown;
    for (const auto& [k, v] : j.items()) {
        if (k == "at") continue;
        if (const ActionName* a = findAction(k)) {
            if (action) fail("two actions in one line: " + inQuotes(action->name) + " and " + inQuotes(k));
            action = a;
        } else if (unknown.empty() && !isExtraField(k)) {
            unknown = k;
        }
    }
    if (!action)
        fail(unknown.empty() ? std::string("no action in line") : "unknown action " + inQuotes(unknown));
    return *action;
}

// Nothing beside "at", the action and the action's own extra fields.
void onlyActionFields(const Json& j, const ActionName& action) {
    // A field of another action is refused too: "seconds" goes with "hold" but not with "tap".
    for (const auto& [k, v] : j.items()) {
        if (k != "at" && k != action.name &&
            std::find(action.extraFields.begin(), action.extraFields.end(), k) == action.extraFields.end())
            fail("unexpected field " + inQuotes(k) + " with " + inQuotes(action.name));
    }
}

void readTouch(const Json& v, const std::string& name, ScriptAction& a) {
    if (!v.is_object()) fail("\"touch\" must be an object with \"id\", \"phase\" and \"pos\"");
    onlyFields(v, name, {"id", "phase", "pos"});
    a.id = nonNegativeInt(required(v, "id", "touch.id"), "touch.id");
    const Json& phase = required(v, "phase", "touch.phase");
    // A phase that is not a string is echoed as its JSON text, so 3 is reported as "3" instead of
    // throwing on the string access.
    if (!phase.is_string() || !oneOf(kPhases, phase.get_ref<const std::string&>()))
        fail("\"touch.phase\" must be began, moved, stationary, ended or canceled, not " +
             inQuotes(phase.is_string() ? phase.get<std::string>() : phase.dump()));
    a.phase = phase.get<std::string>();
    a.pos = point(required(v, "pos", "touch.pos"), "touch.pos");
}

void readDrag(const Json& v, const std::string& name, ScriptAction& a) {
    if (!v.is_object()) fail("\"drag\" must be an object with \"id\", \"from\", \"to\" and \"seconds\"");
    onlyFields(v, name, {"id", "from", "to", "seconds"});
    a.id = nonNegativeInt(required(v, "id", "drag.id"), "drag.id");
    a.from = point(required(v, "from", "drag.from"), "drag.from");
    a.to = point(required(v, "to", "drag.to"), "drag.to");
    // Zero seconds is allowed.
    a.seconds = nonNegativeNumber(required(v, "seconds", "drag.seconds"), "drag.seconds");
}

void readPointer(const Json& v, const std::string& name, ScriptAction& a) {
    if (!v.is_object()) fail("\"pointer\" must be an object with \"button\", \"down\" and \"pos\"");
    onlyFields(v, name, {"button", "down", "pos"});
    a.button = nonNegativeInt(required(v, "button", "pointer.button"), "pointer.button");
    a.down = boolean(required(v, "down", "pointer.down"), "pointer.down");
    a.pos = point(required(v, "pos", "pointer.pos"), "pointer.pos");
}

// Takes the whole line as well as the value, because "down" stands beside "key", whereas "pointer"
// holds its "down" inside its own object.
void readKey(const Json& j, const Json& v, ScriptAction& a) {
    if (!v.is_string() || !isKeyName(v.get_ref<const std::string&>()))
        fail("\"key\" must be Up, Down, Left, Right, Escape, Space, Enter or one letter, not " +
             inQuotes(v.is_string() ? v.get<std::string>() : v.dump()));
    a.key = v.get<std::string>();
    a.down = boolean(required(j, "down", "down"), "down");
}

// "autopilot" and "focus": on or off, and the stops to drive past.
void readSwitch(const Json& j, const Json& v, const std::string& name, ScriptAction& a) {
    a.down = boolean(v, name);
    // Only "autopilot" gets this far with a "pass" field; for "focus" onlyActionFields has already
    // refused it. Stops are kept in the order given, duplicates included.
    if (const auto it = j.find("pass"); it != j.end()) {
        if (!it->is_array()) fail("\"pass\" must be a list of stop numbers");
        for (const Json& n : *it) a.passStops.push_back(nonNegativeInt(n, "pass"));
    }
}

void readTilt(const Json& v, ScriptAction& a) {
    if (!v.is_number() || !finiteIn(v.get<double>(), -90.0, 90.0))
        fail("\"tilt\" must be a number of degrees from -90 to 90");
    a.tilt = static_cast<float>(v.get<double>());
}

void readAds(const Json& v, ScriptAction& a) {
    if (!v.is_object()) fail("\"ads\" must be an object of networks");
    for (const auto& [net, setting] : v.items()) {
        if (!oneOf(kNetworks, net)) fail("unknown ad network " + inQuotes(net) + " (A, B, C or video)");
        const std::string where = "ads." + net;
        if (!setting.is_object()) fail(inQuotes(where) + " must be an object with \"ready\"");
        onlyFields(setting, where, {"ready"});
        // Networks the line does not name get no entry, and an empty object yields an action with
        // an empty list.
        a.ads.emplace_back(net, boolean(required(setting, "ready", where + ".ready"), where + ".ready"));
    }
}

void readPrefs(const Json& v, ScriptAction& a) {
    if (!v.is_object()) fail("\"prefs\" must be an object of keys and values");
    for (const auto& [key, value] : v.items()) {
        if (key.empty()) fail("a \"prefs\" key must not be empty");
        a.prefs.emplace_back(key, prefValue(value, "prefs." + key));
    }
}

void readScreen(const Json& v, ScriptAction& a) {
    // The same bounds as --screen: a phone turned, a window dragged to a new size.
    const auto side = [](const Json& c) {
        // Stricter than nonNegativeInt: 800.0 is refused because it is not written as an integer.
        // An unsigned value too large for long long turns negative in the conversion and fails the
        // lower bound.
        return c.is_number_integer() && c.get<long long>() >= 16 && c.get<long long>() <= 16384;
    };
    // The size is tested before v[0] and v[1] are read, as indexing a const list past its end is
    // undefined.
    if (!v.is_array() || v.size() != 2 || !side(v[0]) || !side(v[1]))
        fail("\"screen\" must be [WIDTH, HEIGHT] in whole pixels from 16 to 16384");
    a.screen = {v[0].get<int>(), v[1].get<int>()};
}

void readReplay(const Json& j, const Json& v, const std::string& name, ScriptAction& a) {
    a.level = nonNegativeInt(v, name);
    // The upper bound is read while the script is parsed, so the hooks must have their level count
    // by then; with a count of 0 every replay is refused. Level 0 passes nonNegativeInt and is
    // caught here.
    if (const int last = AutomationHooks::instance().levels; a.level < 1 || a.level > last)
        fail("\"replay\" must be a level from 1 to " + std::to_string(last));
    if (const auto it = j.find("bus"); it != j.end()) a.bus = nonEmptyString(*it, "bus");
}

void readDump(const Json& j, const Json& v, const std::string& name, ScriptAction& a) {
    a.path = nonEmptyString(v, name);
    // "objects" may be left out or be an empty list; both leave a.objects empty.
    if (const auto it = j.find("objects"); it != j.end()) {
        if (!it->is_array()) fail("\"objects\" must be a list of names");
        for (const Json& o : *it) {
            if (!o.is_string() || o.get_ref<const std::string&>().empty())
                fail("\"objects\" must be a list of names");
            a.objects.push_back(o.get<std::string>());
        }
    }
}

// The action's value and its extra fields, by kind.
void readAction(const Json& j, const std::string& name, ScriptAction& a) {
    // Cannot miss: name is the key lineAction found in this same object.
    const Json& v = j.at(name);
    switch (a.kind) {
        case Kind::Press:
            a.target = nonEmptyString(v, name);
            break;
        case Kind::Hold:
            a.target = nonEmptyString(v, name);
            a.seconds = nonNegativeNumber(required(j, "seconds", "seconds"), "seconds");
            break;
        case Kind::Tap:
            a.pos = point(v, name);
            break;
        case Kind::Touch:
            readTouch(v, name, a);
            break;
        case Kind::Drag:
            readDrag(v, name, a);
            break;
        case Kind::Pointer:
            readPointer(v, name, a);
            break;
        case Kind::Key:
            readKey(j, v, a);
            break;
        case Kind::Autopilot:
        case Kind::Focus:
            readSwitch(j, v, name, a);
            break;
        case Kind::Tilt:
            readTilt(v, a);
            break;
        case Kind::Ads:
            readAds(v, a);
            break;
        case Kind::Prefs:
            readPrefs(v, a);
            break;
        case Kind::Load:
            a.scene = nonEmptyString(v, name);
            break;
        case Kind::Screen:
            readScreen(v, a);
            break;
        case Kind::Replay:
            readReplay(j, v, name, a);
            break;
        case Kind::Dump:
            readDump(j, v, name, a);
            break;
        case Kind::Exit:
            // Compares the JSON value including its type, so 1 and "true" are refused as well as
            // false.
            if (v != true) fail("\"exit\" must be true");
            break;
    }
}

ScriptAction parseLine(const std::string& text, int line) {
    // The order of the steps decides which error a line with several gets: JSON syntax, then the
    // action, then "at", then stray fields, then values. A line with a misspelled action and no
    // "at" is reported for the action.
    const Json j = parseObject(text);
    const ActionName& action = lineAction(j);
    const auto atIt = j.find("at");
    if (atIt == j.end()) fail("\"at\" is missing");
    ScriptAction a;
    a.kind = action.kind;
    a.line = line;
    a.at = nonNegativeNumber(*atIt, "at");
    onlyActionFields(j, action);
    readAction(j, std::string(action.name), a);
    return a;
}

}  // namespace

std::variant<std::vector<ScriptAction>, ScriptError> parseRunnerScript(std::istream& in) {
    std::vector<ScriptAction> actions;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        // Counted before blank and comment lines are skipped, so that reported numbers match those
        // in an editor.
        ++line;
        if (line == 1 && text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // editors' UTF-8 mark
        if (!text.empty() && text.back() == '\r') text.pop_back();            // files written on Windows
        const auto first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == '#') continue;
        try {
            actions.push_back(parseLine(text, line));
        } catch (const BadLine& bad) {
            return ScriptError{line, oneLine(bad.reason)};
        }
    }
    if (in.bad()) return ScriptError{0, "cannot read script"};
    std::stable_sort(actions.begin(), actions.end(),
                     [](const ScriptAction& x, const ScriptAction& y) { return x.at < y.at; });
    // A script with nothing but blanks and comments gives an empty list, not an error.
    return actions;
}

std::variant<std::vector<ScriptAction>, ScriptError> loadRunnerScript(const std::string& path) {
    // Read whole but bounded: a device or a pipe given as the script must not grow memory for ever.
    std::string text, why;
    // On failure the text in why completes the sentence begun by "the file".
    if (!readInputFile(path, text, why))
        return ScriptError{0, "cannot read script " + path + ": the file " + why};
    std::istringstream file(std::move(text));
    return parseRunnerScript(file);
}

std::string formatScriptError(const std::string& path, const ScriptError& e) {
    std::string text =
        e.line > 0 ? "script " + path + " line " + std::to_string(e.line) + ": " + e.reason : e.reason;
    // Reasons from script lines went through oneLine, but the path did not, and a file name may
    // contain a line break.
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

}  // namespace br
