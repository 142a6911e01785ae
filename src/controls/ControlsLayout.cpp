#include "controls/ControlsLayout.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/ui/Ui.h"

namespace {

// Every UI element and screen texture at and below `o`, mirrored across the screen's vertical
// centre line. A UI element's screen x is anchor * W + (x - anchor * page width) * scale, so
// mirroring the anchor and the page x of the top element (and the offsets of the ones below it)
// mirrors it exactly at any screen shape. A screen texture's left edge is its x fraction and its
// width the picture's share of the page (plus its scale), so its new x is 1 - x - width.
void mirror(br::GameObject& o, bool root) {
    br::Transform& t = o.transform();
    if (auto* st = o.getComponent<br::ScreenTexture>()) {
        const float width =
            (st->texture ? static_cast<float>(st->texture->width) / br::kPageWidth : 0.0f) + t.localScale().x;
        glm::vec3 p = t.position();
        p.x = 1.0f - p.x - width;
        t.setPosition(p);
    } else {
        glm::vec3 p = root ? t.position() : t.localPosition();
        p.x = root ? br::kPageWidth - p.x : -p.x;
        if (root)
            t.setPosition(p);
        else
            t.setLocalPosition(p);
    }
    if (auto* ui = o.getComponent<br::UIElement>()) ui->anchor.x = 1.0f - ui->anchor.x;
    for (const auto& child : o.children()) mirror(*child, false);
}

// A row of UI elements mirrored as one block: the block goes to the other side, its elements keep
// their order (the left arrow stays left of the right one).
void mirrorBlock(br::GameObject& group) {
    float lo = 1e9f, hi = -1e9f;
    for (const auto& child : group.children())
        if (auto* ui = child->getComponent<br::UIElement>()) {
            const float x = child->transform().position().x;
            lo = std::min(lo, x - ui->size.x / 2.0f);
            hi = std::max(hi, x + ui->size.x / 2.0f);
        }
    if (lo > hi) return;
    const float shift = br::kPageWidth - hi - lo;
    for (const auto& child : group.children())
        if (auto* ui = child->getComponent<br::UIElement>()) {
            glm::vec3 p = child->transform().position();
            p.x += shift;
            child->transform().setPosition(p);
            ui->anchor.x = 1.0f - ui->anchor.x;
        }
}

}  // namespace

void ControlsLayout::remember(br::GameObject& o) {
    Original r;
    r.object = &o;
    r.localPosition = o.transform().localPosition();
    if (auto* ui = o.getComponent<br::UIElement>()) r.anchorX = ui->anchor.x;
    originals_.push_back(r);
    for (const auto& child : o.children()) remember(*child);
}

void ControlsLayout::start() {
    apply(controlsettings::read(br::engine().prefs()));
}

void ControlsLayout::apply(const controlsettings::Settings& s) {
    if (!remembered_) {
        remembered_ = true;
        for (auto& m : mirrored)
            if (br::GameObject* o = m.get()) remember(*o);
        for (auto& m : mirroredBlocks)
            if (br::GameObject* o = m.get()) remember(*o);
    } else {
        for (const Original& r : originals_) {
            br::GameObject* o = r.object.get();
            if (!o) continue;
            o->transform().setLocalPosition(r.localPosition);
            if (auto* ui = o->getComponent<br::UIElement>()) ui->anchor.x = r.anchorX;
        }
    }
    if (s.pedalsLeft) {
        for (auto& m : mirrored)
            if (br::GameObject* o = m.get()) mirror(*o, true);
        for (auto& m : mirroredBlocks)
            if (br::GameObject* o = m.get()) mirrorBlock(*o);
    }
    const bool buttons = s.steering == controlsettings::Steering::Buttons;
    if (br::GameObject* w = wheelPicture.get()) w->setActive(!buttons);
    if (br::GameObject* b = steerButtons.get()) b->setActive(buttons);
}

BR_COMPONENT(ControlsLayout) {
    c.field("wheelPicture", &ControlsLayout::wheelPicture)
        .field("steerButtons", &ControlsLayout::steerButtons)
        .field("mirrored", &ControlsLayout::mirrored)
        .field("mirroredBlocks", &ControlsLayout::mirroredBlocks);
}
