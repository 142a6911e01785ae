/*
 * Builds the settings page from a JSON tree once, under this component's own object, and keeps it
 * inactive until Open. Arrow clicks come in through Change, keys and the game controller through
 * update; both reach step, which alters one value, stores it in the prefs and has refresh rewrite
 * the texts and move the focus. The values being edited live in settings_, quality_ and haptics_,
 * which Open reads from the prefs at each showing. Back hides the page and hands the settings to a
 * level that is running.
 */
#include "screens/ControlsPage.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include <nlohmann/json.hpp>

#include "controls/ControlsLayout.h"
#include "controls/Haptics.h"
#include "controls/steerworking.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/render/SceneScale.h"
#include "platform/ui/Ui.h"

namespace {

using Json = nlohmann::json;
namespace cs = controlsettings;

// Indexed by the Row enum, so the order must follow it. Each key is also the click argument, with
// + or - added, and Change looks it up here.
constexpr const char* kRowKeys[] = {"Steering", "Lock",  "Return",  "Pedals", "Ghost",
                                    "Shake",    "Stops", "Quality", "Haptics"};
// Same order as kRowKeys. These are only shown, so a label can be reworded without touching the
// click handling.
constexpr const char* kRowLabels[] = {"Steering",  "Full lock at",      "Wheel return",
                                      "Pedals",    "Ghost of best run", "Camera shake",
                                      "Bus stops", "Picture",           "Vibration"};
// Catches a missing or an extra entry, but not two entries that have changed places.
static_assert(std::size(kRowKeys) == ControlsPage::kRows && std::size(kRowLabels) == ControlsPage::kRows);
// Page y of the rows' centres, top down, and of the Back button. Up to five rows stand in one column
// across the board; more fill two columns, the first one first.
constexpr float kRowY[] = {605, 515, 425, 335, 245};
constexpr int kRowsPerColumn = static_cast<int>(std::size(kRowY));
constexpr bool kTwoColumns = ControlsPage::kRows > kRowsPerColumn;
// With 9 rows the first column takes (9 + 1) / 2 = 5 and the second 4; an odd row goes to the
// first.
constexpr int kRowsInFirstColumn = kTwoColumns ? (ControlsPage::kRows + 1) / 2 : ControlsPage::kRows;
// rowPlace takes y from kRowY by the place within a column, so no column may hold more rows than
// kRowY has entries.
static_assert(ControlsPage::kRows <= 2 * kRowsPerColumn);
constexpr float kBackY = 130;
constexpr float kBoardWidth = kTwoColumns ? 1200 : 980;

// Where the parts of one row stand on the page.
struct RowPlace {
    // Each X is the centre of its part, in page units, and the widths spread evenly to both sides
    // of it.
    float y, labelX, labelWidth, prevX, valueX, valueWidth, nextX, focusX, focusWidth;
    int font;
};

// Takes rows 0 to kRows - 1 and checks nothing, so a larger index would read past kRowY. In two
// columns row 6 falls in column 1: left is 640, the y index is 6 - 5 = 1, which gives y 515, and
// the label is centred at 640 + 155 = 795.
RowPlace rowPlace(int row) {
    if (!kTwoColumns) return {kRowY[row], 410, 440, 720, 860, 190, 1000, 640, 920, 34};
    const int column = row < kRowsInFirstColumn ? 0 : 1;
    const float left = 40 + 600.0f * static_cast<float>(column);
    return {kRowY[row - column * kRowsInFirstColumn],
            left + 155,
            270,
            left + 345,
            left + 450,
            120,
            left + 555,
            left + 300,
            580,
            28};
}

// The name given here is the one that build, setText and refresh search for later, so it has to be
// unique within the page.
Json ui(const std::string& name, float x, float y, Json component) {
    return {{"name", name}, {"position", {x, y, 0}}, {"components", Json::array({std::move(component)})}};
}

Json image(int layer, float w, float h, const std::string& color, float radius) {
    return {
        {"type", "UIImage"}, {"size", {w, h}}, {"color", color}, {"layer", layer}, {"cornerRadius", radius}};
}

Json text(int layer, const std::string& s, float w, float h, int font, const std::string& align,
          const std::string& color) {
    return {{"type", "UIText"}, {"text", s},      {"size", {w, h}}, {"fontSize", font}, {"bold", true},
            {"align", align},   {"color", color}, {"layer", layer}, {"outline", 3}};
}

// Describes the look alone; the click target is set by bindClick once the objects exist.
Json button(int layer, const std::string& texture, float w, float h) {
    return {
        {"type", "UIButton"}, {"size", {w, h}}, {"texture", texture}, {"color", "#FFFFFF"}, {"layer", layer}};
}

// The root is created inactive, so building the page does not show it. Row objects carry the row
// number at the end of their names, and that number must agree with the Row enum, since refresh
// finds the value texts by it.
Json pageObject(int layer) {
    Json shade = image(layer, br::kPageWidth, br::kPageHeight, "#0B1220A6", 0);
    shade["coversScreen"] = true;
    shade["catchesPresses"] = true;
    Json kids = Json::array({
        ui("ControlsShade", 640, 400, shade),
        ui("ControlsBoard", 640, 405, image(layer, kBoardWidth, 690, "#1F2A3AF2", 24)),
        ui("ControlsTitle", 640, 700, text(layer, "CONTROLS", 600, 80, 60, "center", "#F2B33D")),
        // Drawn before the rows, so it lies under the focused one.
        ui("ControlsFocus", rowPlace(0).focusX, kRowY[0],
           image(layer, rowPlace(0).focusWidth, 86, "#FFFFFF24", 20)),
    });
    for (int r = 0; r < ControlsPage::kRows; ++r) {
        const std::string n = std::to_string(r);
        const RowPlace at = rowPlace(r);
        kids.push_back(ui("ControlsLabel" + n, at.labelX, at.y,
                          text(layer, kRowLabels[r], at.labelWidth, 60, at.font, "left", "#F2F2F2")));
        kids.push_back(ui("ControlsPrev" + n, at.prevX, at.y, button(layer, "ControlsPrev", 84, 84)));
        // Empty until the refresh at the end of Open fills it in.
        kids.push_back(ui("ControlsValue" + n, at.valueX, at.y,
                          text(layer, "", at.valueWidth, 60, at.font, "center", "#F2B33D")));
        kids.push_back(ui("ControlsNext" + n, at.nextX, at.y, button(layer, "ControlsNext", 84, 84)));
    }
    kids.push_back(ui("ControlsBack", 640, kBackY, button(layer, "ControlsBack", 300, 90)));
    return {{"name", "ControlsPageBody"}, {"active", false}, {"children", kids}};
}

// Points a button at one of the ControlsPage operations on the target object. An object that is
// missing or has no UIButton is passed over silently. An empty argument clears hasArgument, which
// is how Back, a handler without parameters, is bound.
void bindClick(br::GameObject* o, br::GameObject& target, const std::string& handler,
               const std::string& arg) {
    if (!o) return;
    auto* b = o->getComponent<br::UIButton>();
    if (!b) return;
    b->onClick.target = &target;
    b->onClick.component = "ControlsPage";
    b->onClick.handler = handler;
    b->onClick.argument = arg;
    b->onClick.hasArgument = !arg.empty();
}

void setText(br::GameObject* page, const std::string& name, const std::string& s) {
    if (!page) return;
    if (br::GameObject* o = page->findChild(name))
        if (auto* t = o->getComponent<br::UIText>()) t->text = s;
}

// Moves along the list and stops at its ends instead of wrapping. A value that is not in the list
// counts as the first entry, so one step forward from it lands on the second. The list must not be
// empty.
template <size_t N>
int stepIn(const std::array<int, N>& steps, int value, int by) {
    const auto at = std::find(steps.begin(), steps.end(), value);
    const int i = at == steps.end() ? 0 : static_cast<int>(std::distance(steps.begin(), at));
    return steps[static_cast<size_t>(std::clamp(i + by, 0, static_cast<int>(N) - 1))];
}

// A percentage without a case of its own reads "Normal", so a step added to kReturnSteps needs a
// case here to get its own name.
std::string returnName(int percent) {
    switch (percent) {
        case 50:
            return "Slower";
        case 75:
            return "Slow";
        case 150:
            return "Fast";
        case 200:
            return "Faster";
        default:
            return "Normal";
    }
}

void playClick() {
    if (br::GameObject* o = br::engine().find("ButtonSound"))
        if (auto* source = o->getComponent<br::AudioSource>()) source->play();
}

}  // namespace

void ControlsPage::start() {
    build();
}

// Does nothing while the page exists, so start and Open can both call it, and Open works even
// before start has run. If the instantiation fails, page_ stays empty and the next call tries
// again.
void ControlsPage::build() {
    if (page_.get()) return;
    br::GameObject* page = br::engine().instantiateJson(pageObject(layer), "controls page", &gameObject());
    if (!page) return;
    page_ = page;
    for (int r = 0; r < kRows; ++r) {
        const std::string n = std::to_string(r);
        // Row 0 gets the arguments "Steering-" and "Steering+", which Change takes apart again.
        bindClick(page->findChild("ControlsPrev" + n), gameObject(), "Change",
                  std::string(kRowKeys[r]) + "-");
        bindClick(page->findChild("ControlsNext" + n), gameObject(), "Change",
                  std::string(kRowKeys[r]) + "+");
    }
    bindClick(page->findChild("ControlsBack"), gameObject(), "Back", "");
}

// False before the page is built, and also while a parent of it is inactive.
bool ControlsPage::shown() const {
    const br::GameObject* p = page_.get();
    return p && p->activeInHierarchy();
}

// The values are read afresh because step writes the whole settings struct: working from an old
// copy would undo what was stored elsewhere since the last showing.
void ControlsPage::Open() {
    build();
    if (!page_.get()) return;
    settings_ = cs::read(br::engine().prefs());
    quality_ = br::scenescale::choice(br::engine().prefs());
    haptics_ = haptics::enabled(br::engine().prefs());
    focus_ = 0;
    // The page hangs under this component's object, so that object must not lie beneath returnTo,
    // or hiding returnTo would hide this page as well.
    if (br::GameObject* r = returnTo.get()) r->setActive(false);
    page_.get()->setActive(true);
    refresh();
}

// Without the check a call on a closed page would switch returnTo on again.
void ControlsPage::Back() {
    if (!shown()) return;
    page_.get()->setActive(false);
    if (br::GameObject* r = returnTo.get()) r->setActive(true);
    // A level being played takes the new settings at once.
    auto& e = br::engine();
    if (auto* wheel = e.findComponent<steerworking>(true)) wheel->applySettings();
    if (auto* layout = e.findComponent<ControlsLayout>(true)) layout->apply(settings_);
}

// Stops at the first shown page, so one call closes at most one. The engine is tested first
// because the search needs a current one.
bool ControlsPage::closeShownPage() {
    if (!br::Engine::current()) return false;
    for (ControlsPage* p : br::engine().findAllComponents<ControlsPage>())
        if (p->shown()) {
            p->Back();
            return true;
        }
    return false;
}

// The last character gives the direction and the rest the row: "Lock-" becomes by = -1 and row 1.
// An ending other than '-' counts as forward. An unknown key, or a text shorter than two
// characters, changes nothing.
void ControlsPage::Change(std::string rowAndStep) {
    if (rowAndStep.size() < 2) return;
    const int by = rowAndStep.back() == '-' ? -1 : 1;
    rowAndStep.pop_back();
    for (int r = 0; r < kRows; ++r)
        if (rowAndStep == kRowKeys[r]) {
            // The focus follows the click, so the keys carry on from the row last touched.
            focus_ = r;
            step(r, by);
        }
}

// Steering and Quality wrap around, Lock and Return stop at their ends, and the two-way rows just
// flip whatever `by` is. Rows kept in settings_ break out to the common write at the end, while
// Quality and Haptics store their value separately and return before it.
void ControlsPage::step(int row, int by) {
    cs::Settings& s = settings_;
    switch (row) {
        case Steering: {
            // Tilting is offered only where the device reports its tilt.
            std::vector<cs::Steering> offered{cs::Steering::Wheel, cs::Steering::Buttons};
            if (br::engine().input().tiltSensor) offered.push_back(cs::Steering::Tilt);
            const auto at = std::find(offered.begin(), offered.end(), s.steering);
            const int n = static_cast<int>(offered.size());
            // A stored Tilt on a device without the sensor is not among the offered choices and
            // counts as the first, Wheel.
            const int i = at == offered.end() ? 0 : static_cast<int>(std::distance(offered.begin(), at));
            // In C++ the remainder of a negative number is negative, hence the added n: from index
            // 0 with by = -1 and three choices, (-1 % 3 + 3) % 3 = 2, the last one.
            s.steering = offered[static_cast<size_t>(((i + by) % n + n) % n)];
            break;
        }
        case Lock:
            s.lockDegrees = stepIn(cs::kLockSteps, s.lockDegrees, by);
            break;
        case Return:
            s.returnPercent = stepIn(cs::kReturnSteps, s.returnPercent, by);
            break;
        case Pedals:
            s.pedalsLeft = !s.pedalsLeft;
            break;
        case Ghost:
            s.ghost = !s.ghost;
            break;
        case Shake:
            s.shake = !s.shake;
            break;
        case Stops:
            s.stops = s.stops == cs::StopRule::Park ? cs::StopRule::Arrive : cs::StopRule::Park;
            break;
        case Quality: {
            const auto& choices = br::scenescale::kChoices;
            const auto at = std::find(choices.begin(), choices.end(), quality_);
            const int n = static_cast<int>(choices.size());
            // A quality name that is not among the choices counts as the first.
            const int i = at == choices.end() ? 0 : static_cast<int>(std::distance(choices.begin(), at));
            quality_ = choices[static_cast<size_t>(((i + by) % n + n) % n)];
            br::engine().prefs().setString(br::scenescale::kKey, quality_);
            refresh();
            return;
        }
        case Haptics:
            haptics_ = !haptics_;
            haptics::setEnabled(br::engine().prefs(), haptics_);
            refresh();
            return;
        default:
            return;
    }
    // Every change is stored at once, so Back has nothing left to save.
    cs::write(br::engine().prefs(), s);
    refresh();
}

// Rows 0 to 6 are named by plain numbers here, so a change to the order of the Row enum has to be
// repeated in these names.
void ControlsPage::refresh() {
    br::GameObject* page = page_.get();
    if (!page) return;
    const cs::Settings& s = settings_;
    setText(page, "ControlsValue0", cs::steeringName(s.steering));
    // The two bytes are the degree sign in UTF-8, so 90 reads 90°.
    setText(page, "ControlsValue1", std::to_string(s.lockDegrees) + "\xC2\xB0");
    setText(page, "ControlsValue2", returnName(s.returnPercent));
    setText(page, "ControlsValue3", s.pedalsLeft ? "Left" : "Right");
    setText(page, "ControlsValue4", s.ghost ? "On" : "Off");
    setText(page, "ControlsValue5", s.shake ? "On" : "Off");
    setText(page, "ControlsValue6", cs::stopRuleName(s.stops));
    setText(page, "ControlsValue" + std::to_string(Quality), quality_);
    setText(page, "ControlsValue" + std::to_string(Haptics), haptics_ ? "On" : "Off");
    // The focus lies under its row, or around the Back button.
    if (br::GameObject* f = page->findChild("ControlsFocus")) {
        auto* img = f->getComponent<br::UIImage>();
        glm::vec3 p = f->transform().position();
        // focus_ may be kRows, the Back button, which rowPlace cannot take. The limit of kRows - 1
        // keeps the lookup in range, and its result is then left unused.
        const RowPlace at = rowPlace(std::min(focus_, kRows - 1));
        p.x = focus_ < kRows ? at.focusX : 640;
        p.y = focus_ < kRows ? at.y : kBackY;
        f->transform().setPosition(p);
        // Around the 300 by 90 Back button this leaves a margin of 20 at the sides and 10 above
        // and below.
        if (img) img->size = focus_ < kRows ? glm::vec2(at.focusWidth, 86) : glm::vec2(340, 110);
    }
}

// The focus moves before the value changes, so Down and Right pressed in the same frame change the
// row just reached.
void ControlsPage::update() {
    if (!shown()) return;
    const br::Input& in = br::engine().input();
    using br::Key;
    int move = 0, change = 0;
    bool confirm = in.keyPressed(Key::Enter) || in.gamepad.confirmPressed;
    if (in.keyPressed(Key::Up) || in.gamepad.prevPressed) move = -1;
    if (in.keyPressed(Key::Down) || in.gamepad.nextPressed) move = 1;
    if (in.keyPressed(Key::Left)) change = -1;
    if (in.keyPressed(Key::Right)) change = 1;
    if (move != 0) {
        // kRows itself is allowed, as the place of the Back button; the focus stops at both ends.
        focus_ = std::clamp(focus_ + move, 0, static_cast<int>(kRows));
        refresh();
    }
    if (focus_ == kRows) {
        if (confirm) {
            playClick();
            // The page is no longer shown after this, so the Escape test below does not call Back
            // a second time.
            Back();
        }
    } else if (change != 0 || confirm) {
        playClick();
        // Confirm counts as a step forward, which lets a game controller change values without
        // left and right.
        step(focus_, change != 0 ? change : 1);
    }
    // Over the pause page the pause menu's back key brings it back; on the menu, here.
    if (!returnTo.get() && shown() && in.keyPressed(Key::Escape)) Back();
}

// The operation names must match the handler strings that build passes to bindClick, and the
// component name the one set there.
BR_COMPONENT(ControlsPage) {
    c.field("returnTo", &ControlsPage::returnTo)
        .field("layer", &ControlsPage::layer)
        .op("Open", &ControlsPage::Open)
        .op("Back", &ControlsPage::Back)
        .op("Change", &ControlsPage::Change);
}
