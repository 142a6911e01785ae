#include "controls/StopNotice.h"

#include <algorithm>
#include <cmath>

#include "level/StopRating.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/render/Render.h"

namespace {
void show(br::GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}
// The page is fitted to a tall screen's width: the notices grow back to a readable size there.
float portraitGrow() {
    const br::Engine& e = br::engine();
    return e.screenHeight() > e.screenWidth() ? 1.5f : 1.0f;
}

void setText(const br::Ref<br::UIText>& t, const std::string& s) {
    if (br::UIText* text = t.get()) text->text = s;
}
}  // namespace

void StopNotice::start() {
    mee = this;
    show(rise.get(), riseAge_ >= 0);
    show(words.get(), messageAge_ >= 0);
}

void StopNotice::stopServed(int stop, int earned, int dollars, glm::vec3 where) {
    StopNotice* n = mee.get();
    if (!n) return;
    n->from_ = where;
    n->riseAge_ = 0;
    setText(n->fare, "+$" + std::to_string(dollars));
    setText(n->stopLabel, "STOP " + std::to_string(stop));
    setText(n->marks, stoprating::marksText(earned));
    show(n->rise.get(), true);
}

void StopNotice::say(const std::string& text) {
    StopNotice* n = mee.get();
    if (!n) return;
    n->messageAge_ = 0;
    setText(n->message, text);
    show(n->words.get(), true);
}

bool StopNotice::pagePoint(glm::vec3 world, glm::vec2& page) {
    const br::Camera* cam = br::Camera::main();
    if (!cam) return false;
    const br::Transform& t = cam->transform();
    // Camera space: x right, y up, z where the camera looks.
    const glm::vec3 p = glm::inverse(t.rotation()) * (world - t.position());
    if (p.z < 0.5f) return false;
    const br::Engine& e = br::engine();
    const float W = static_cast<float>(std::max(e.screenWidth(), 1));
    const float H = static_cast<float>(std::max(e.screenHeight(), 1));
    const float f = std::tan(glm::radians(std::clamp(cam->fieldOfView, 1.0f, 179.0f)) * 0.5f);
    const glm::vec2 screen{W * 0.5f * (1.0f + p.x / (p.z * f * (W / H))),
                           H * 0.5f * (1.0f + p.y / (p.z * f))};
    // Back from screen pixels to a centre-anchored page point (the page is fitted inside).
    const float s = std::min(W / br::kPageWidth, H / br::kPageHeight);
    page = {br::kPageWidth * 0.5f + (screen.x - W * 0.5f) / s,
            br::kPageHeight * 0.5f + (screen.y - H * 0.5f) / s};
    return true;
}

void StopNotice::setAlpha(br::UIText* t, float a) const {
    if (!t) return;
    t->color.a = a;
    t->outlineColor.a = a;
}

void StopNotice::update() {
    const float dt = br::engine().deltaTime();
    if (riseAge_ >= 0) {
        riseAge_ += dt;
        const float k = std::clamp(riseAge_ / std::max(riseSeconds, 0.1f), 0.0f, 1.0f);
        if (k >= 1.0f) {
            riseAge_ = -1;
            show(rise.get(), false);
        } else if (br::GameObject* r = rise.get()) {
            glm::vec2 at;
            // Off screen or behind the camera: from the middle of the page instead.
            if (!pagePoint(from_, at)) at = {br::kPageWidth * 0.5f, br::kPageHeight * 0.5f};
            at.x = std::clamp(at.x, 160.0f, br::kPageWidth - 160.0f);
            at.y = std::clamp(at.y, 120.0f, br::kPageHeight - 320.0f);
            // Up fast at first, then easing out, and fading over the last third.
            const float up = riseHeight * (1.0f - (1.0f - k) * (1.0f - k));
            r->transform().setPosition({at.x, at.y + up, 0.0f});
            const float grow = portraitGrow();
            r->transform().setLocalScale({grow, grow, 1.0f});
            const float a = k < 0.66f ? 1.0f : 1.0f - (k - 0.66f) / 0.34f;
            for (auto* t : {fare.get(), stopLabel.get(), marks.get()}) setAlpha(t, a);
        }
    }
    if (messageAge_ >= 0) {
        // The words stay while the game is frozen under a page: they count the game's time.
        messageAge_ += dt;
        const float grow = portraitGrow();
        if (br::GameObject* w = words.get()) w->transform().setLocalScale({grow, grow, 1.0f});
        if (messageAge_ >= messageSeconds) {
            messageAge_ = -1;
            show(words.get(), false);
        }
    }
}

BR_COMPONENT(StopNotice) {
    c.field("rise", &StopNotice::rise)
        .field("fare", &StopNotice::fare)
        .field("stopLabel", &StopNotice::stopLabel)
        .field("marks", &StopNotice::marks)
        .field("words", &StopNotice::words)
        .field("message", &StopNotice::message)
        .field("riseSeconds", &StopNotice::riseSeconds)
        .field("riseHeight", &StopNotice::riseHeight)
        .field("messageSeconds", &StopNotice::messageSeconds);
}
