#include "screens/ControlsPage.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include <nlohmann/json.hpp>

#include "controls/ControlsLayout.h"
#include "controls/steerworking.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/Ui.h"

namespace {

using Json = nlohmann::json;
namespace cs = controlsettings;

constexpr const char* kRowKeys[] = {"Steering", "Lock", "Return", "Pedals", "Ghost", "Shake", "Stops"};
constexpr const char* kRowLabels[] = {"Steering",          "Full lock at", "Wheel return", "Pedals",
                                      "Ghost of best run", "Camera shake", "Bus stops"};
static_assert(std::size(kRowKeys) == ControlsPage::kRows && std::size(kRowLabels) == ControlsPage::kRows);
// The rows share the board between the title and the Back button, 90 page pixels apart at most.
constexpr float kFirstRowY = 610, kLastRowLowest = 215, kBackY = 125;
constexpr float kRowStep = std::min(90.0f, (kFirstRowY - kLastRowLowest) / (ControlsPage::kRows - 1));
constexpr float rowY(int r) {
    return kFirstRowY - kRowStep * static_cast<float>(r);
}
// The focus band and the arrows fit inside a row's step.
constexpr float kRowBand = std::min(86.0f, kRowStep - 4.0f);
constexpr float kPrevX = 720, kValueX = 860, kNextX = 1000;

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

Json button(int layer, const std::string& texture, float w, float h) {
    return {
        {"type", "UIButton"}, {"size", {w, h}}, {"texture", texture}, {"color", "#FFFFFF"}, {"layer", layer}};
}

Json pageObject(int layer) {
    Json shade = image(layer, br::kPageWidth, br::kPageHeight, "#0B1220A6", 0);
    shade["coversScreen"] = true;
    shade["catchesPresses"] = true;
    Json kids = Json::array({
        ui("ControlsShade", 640, 400, shade),
        ui("ControlsBoard", 640, 405, image(layer, 980, 690, "#1F2A3AF2", 24)),
        ui("ControlsTitle", 640, 700, text(layer, "CONTROLS", 600, 80, 60, "center", "#F2B33D")),
        // Drawn before the rows, so it lies under the focused one.
        ui("ControlsFocus", 640, rowY(0), image(layer, 920, kRowBand, "#FFFFFF24", 20)),
    });
    for (int r = 0; r < ControlsPage::kRows; ++r) {
        const std::string n = std::to_string(r);
        const float y = rowY(r);
        kids.push_back(
            ui("ControlsLabel" + n, 410, y, text(layer, kRowLabels[r], 440, 60, 34, "left", "#F2F2F2")));
        kids.push_back(
            ui("ControlsPrev" + n, kPrevX, y, button(layer, "ControlsPrev", kRowBand - 2, kRowBand - 2)));
        kids.push_back(
            ui("ControlsValue" + n, kValueX, y, text(layer, "", 190, 60, 34, "center", "#F2B33D")));
        kids.push_back(
            ui("ControlsNext" + n, kNextX, y, button(layer, "ControlsNext", kRowBand - 2, kRowBand - 2)));
    }
    kids.push_back(ui("ControlsBack", 640, kBackY, button(layer, "ControlsBack", 300, 90)));
    return {{"name", "ControlsPageBody"}, {"active", false}, {"children", kids}};
}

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

template <size_t N>
int stepIn(const std::array<int, N>& steps, int value, int by) {
    const auto at = std::find(steps.begin(), steps.end(), value);
    const int i = at == steps.end() ? 0 : static_cast<int>(std::distance(steps.begin(), at));
    return steps[static_cast<size_t>(std::clamp(i + by, 0, static_cast<int>(N) - 1))];
}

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

void ControlsPage::build() {
    if (page_.get()) return;
    br::GameObject* page = br::engine().instantiateJson(pageObject(layer), "controls page", &gameObject());
    if (!page) return;
    page_ = page;
    for (int r = 0; r < kRows; ++r) {
        const std::string n = std::to_string(r);
        bindClick(page->findChild("ControlsPrev" + n), gameObject(), "Change",
                  std::string(kRowKeys[r]) + "-");
        bindClick(page->findChild("ControlsNext" + n), gameObject(), "Change",
                  std::string(kRowKeys[r]) + "+");
    }
    bindClick(page->findChild("ControlsBack"), gameObject(), "Back", "");
}

bool ControlsPage::shown() const {
    const br::GameObject* p = page_.get();
    return p && p->activeInHierarchy();
}

void ControlsPage::Open() {
    build();
    if (!page_.get()) return;
    settings_ = cs::read(br::engine().prefs());
    focus_ = 0;
    if (br::GameObject* r = returnTo.get()) r->setActive(false);
    page_.get()->setActive(true);
    refresh();
}

void ControlsPage::Back() {
    if (!shown()) return;
    page_.get()->setActive(false);
    if (br::GameObject* r = returnTo.get()) r->setActive(true);
    // A level being played takes the new settings at once.
    auto& e = br::engine();
    if (auto* wheel = e.findComponent<steerworking>(true)) wheel->applySettings();
    if (auto* layout = e.findComponent<ControlsLayout>(true)) layout->apply(settings_);
}

bool ControlsPage::closeShownPage() {
    if (!br::Engine::current()) return false;
    for (ControlsPage* p : br::engine().findAllComponents<ControlsPage>())
        if (p->shown()) {
            p->Back();
            return true;
        }
    return false;
}

void ControlsPage::Change(std::string rowAndStep) {
    if (rowAndStep.size() < 2) return;
    const int by = rowAndStep.back() == '-' ? -1 : 1;
    rowAndStep.pop_back();
    for (int r = 0; r < kRows; ++r)
        if (rowAndStep == kRowKeys[r]) {
            focus_ = r;
            step(r, by);
        }
}

void ControlsPage::step(int row, int by) {
    cs::Settings& s = settings_;
    switch (row) {
        case Steering: {
            // Tilting is offered only where the device reports its tilt.
            std::vector<cs::Steering> offered{cs::Steering::Wheel, cs::Steering::Buttons};
            if (br::engine().input().tiltSensor) offered.push_back(cs::Steering::Tilt);
            const auto at = std::find(offered.begin(), offered.end(), s.steering);
            const int n = static_cast<int>(offered.size());
            const int i = at == offered.end() ? 0 : static_cast<int>(std::distance(offered.begin(), at));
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
        default:
            return;
    }
    cs::write(br::engine().prefs(), s);
    refresh();
}

void ControlsPage::refresh() {
    br::GameObject* page = page_.get();
    if (!page) return;
    const cs::Settings& s = settings_;
    setText(page, "ControlsValue0", cs::steeringName(s.steering));
    setText(page, "ControlsValue1", std::to_string(s.lockDegrees) + "\xC2\xB0");
    setText(page, "ControlsValue2", returnName(s.returnPercent));
    setText(page, "ControlsValue3", s.pedalsLeft ? "Left" : "Right");
    setText(page, "ControlsValue4", s.ghost ? "On" : "Off");
    setText(page, "ControlsValue5", s.shake ? "On" : "Off");
    setText(page, "ControlsValue6", cs::stopRuleName(s.stops));
    // The focus lies under its row, or around the Back button.
    if (br::GameObject* f = page->findChild("ControlsFocus")) {
        auto* img = f->getComponent<br::UIImage>();
        glm::vec3 p = f->transform().position();
        p.y = focus_ < kRows ? rowY(focus_) : kBackY;
        f->transform().setPosition(p);
        if (img) img->size = focus_ < kRows ? glm::vec2(920, kRowBand) : glm::vec2(340, 110);
    }
}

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
        focus_ = std::clamp(focus_ + move, 0, static_cast<int>(kRows));
        refresh();
    }
    if (focus_ == kRows) {
        if (confirm) {
            playClick();
            Back();
        }
    } else if (change != 0 || confirm) {
        playClick();
        step(focus_, change != 0 ? change : 1);
    }
    // Over the pause page the pause menu's back key brings it back; on the menu, here.
    if (!returnTo.get() && shown() && in.keyPressed(Key::Escape)) Back();
}

BR_COMPONENT(ControlsPage) {
    c.field("returnTo", &ControlsPage::returnTo)
        .field("layer", &ControlsPage::layer)
        .op("Open", &ControlsPage::Open)
        .op("Back", &ControlsPage::Back)
        .op("Change", &ControlsPage::Change);
}
