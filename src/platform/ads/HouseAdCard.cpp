#include "platform/ads/HouseAdCard.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace br::ads {

namespace {

// Above every page of the game (HUD, pause, help, dialogs): the card covers all of it.
constexpr int kCardLayer = 1000;

nlohmann::json uiText(const std::string& name, float x, float y, const std::string& text, int size, bool bold,
                      float width) {
    return {{"name", name},
            {"position", {x, y, 0}},
            {"components",
             {{{"type", "UIText"},
               {"text", text},
               {"fontSize", size},
               {"bold", bold},
               {"size", {width, size * 1.6f}},
               {"layer", kCardLayer}}}}};
}

nlohmann::json cardObject(const std::string& network, const Promo& promo) {
    // The close button sits at the panel's top right corner.
    nlohmann::json close = {{"name", "AdClose"},
                            {"active", false},
                            {"position", {1035, 620, 0}},
                            {"components",
                             {{{"type", "UIImage"},
                               {"size", {96, 96}},
                               {"color", "#D94F4F"},
                               {"cornerRadius", 48},
                               {"layer", kCardLayer}}}},
                            {"children", {uiText("AdCloseGlyph", 0, 0, "X", 48, true, 96)}}};
    return {{"name", "HouseAdCard"},
            {"children",
             {{{"name", "AdShade"},
               {"position", {640, 400, 0}},
               {"components",
                {{{"type", "UIImage"},
                  {"size", {1280, 800}},
                  {"color", "#101820"},
                  {"coversScreen", true},
                  {"catchesPresses", true},
                  {"layer", kCardLayer}}}}},
              {{"name", "AdPanel"},
               {"position", {640, 400, 0}},
               {"components",
                {{{"type", "UIImage"},
                  {"size", {900, 560}},
                  {"color", promo.accent},
                  {"cornerRadius", 40},
                  {"layer", kCardLayer}}}}},
              uiText("AdBadge", 640, 620, "Bus Ride presents", 28, false, 700),
              uiText("AdTitle", 640, 500, promo.title, 72, true, 860),
              uiText("AdBody", 640, 370, promo.body, 34, false, 820),
              uiText("AdCountdown", 640, 190, "", 26, false, 700),
              {{"name", "AdNetwork"},
               {"active", false},
               {"components", {{{"type", "UIText"}, {"text", network}}}}},
              close}}};
}

}  // namespace

HouseAdCard::HouseAdCard(Engine& engine) : engine_(engine) {
    engine_.inputBlocked = [this] { return filterInput(); };
}

HouseAdCard::~HouseAdCard() {
    // The cards' objects go with the engine's own objects; only the filter and the hold must not
    // outlive us.
    engine_.inputBlocked = nullptr;
    if (!cards_.empty()) engine_.holdGameTime(false);
}

void HouseAdCard::open(const std::string& network, const Promo& promo, double showSeconds,
                       std::function<void()> onClosed) {
    if (engine_.adsFromRecording) return;  // a replay shows no advertisement over the run
    Card c;
    c.network = network;
    c.openedAt = engine_.unscaledTime();
    c.showSeconds = showSeconds;
    c.onClosed = std::move(onClosed);
    if (GameObject* root = engine_.instantiateJson(cardObject(network, promo), "house advertisement")) {
        engine_.dontDestroyOnLoad(root);  // a card opened on one screen stays over the next
        c.root = root;
    }
    cards_.push_back(std::move(c));
    // The game under the card stands still until the last card is closed, as under a phone's
    // own full-screen advertisement.
    engine_.holdGameTime(true);
    refresh(cards_.back());
}

bool HouseAdCard::closable(const Card& c) const {
    return engine_.unscaledTime() + 1e-9 >= c.openedAt + std::max(0.0, c.showSeconds);
}

void HouseAdCard::refresh(Card& c) {
    GameObject* root = c.root.get();
    if (!root) return;
    const bool canClose = closable(c);
    if (GameObject* close = root->findChild("AdClose"); close && close->activeSelf() != canClose)
        close->setActive(canClose);
    if (GameObject* count = root->findChild("AdCountdown")) {
        if (auto* t = count->getComponent<UIText>()) {
            const int left =
                static_cast<int>(std::ceil(c.openedAt + c.showSeconds - engine_.unscaledTime() - 1e-9));
            t->text = canClose ? "Tap X to continue" : "You can close this in " + std::to_string(left);
        }
    }
}

bool HouseAdCard::closeTop() {
    if (cards_.empty() || !closable(cards_.back())) return false;
    Card c = std::move(cards_.back());
    cards_.pop_back();
    if (cards_.empty()) engine_.holdGameTime(false);
    if (auto* o = c.root.get()) engine_.destroy(o);
    if (c.onClosed) c.onClosed();
    return true;
}

bool HouseAdCard::filterInput() {
    if (cards_.empty()) return false;
    Card& top = cards_.back();
    refresh(top);
    const Input& in = engine_.input();
    bool closeAsked = in.keyPressed(Key::Escape) || in.gamepad.backPressed;
    // A press is enough: the press's release never reaches the game while the card holds input.
    if (!closeAsked && in.pointerDown(0)) {
        if (GameObject* root = top.root.get())
            if (GameObject* close = root->findChild("AdClose"); close && close->activeInHierarchy())
                if (auto* img = close->getComponent<UIImage>()) closeAsked = img->hitTest(in.mousePosition);
    }
    if (closeAsked) closeTop();
    return true;  // the frame that closes a card is the card's too
}

}  // namespace br::ads
