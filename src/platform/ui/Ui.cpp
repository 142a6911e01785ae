/*
 * Places screen textures and UI elements on the screen, decides which of them a press can reach,
 * and loads and runs button bindings. Page layout goes through pageScale and pageRectOnScreen, and
 * hit tests use the resulting rectangles, so what is pressed matches what is laid out. Layers are
 * resolved through the parents by drawLayer, which both the drawing order and the press test rely
 * on. Bindings are checked against the class registry when read, while the component itself is
 * looked up at the click. The registrations at the end expose the fields by name.
 */
#include "platform/ui/Ui.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace br {

// The scaled share is centred on the anchor, then the inset shifts and enlarges it. On a width of
// 1280 with anchor 0.5, scale 0.1, inset x 10 and inset width 20, the width is 128 + 20 = 148 and
// x is 640 - 64 + 10 = 586.
Rect ScreenTexture::screenRect() const {
    const float W = static_cast<float>(engine().screenWidth());
    const float H = static_cast<float>(engine().screenHeight());
    const Transform& t = transform();
    const glm::vec3 anchor = t.position();
    const glm::vec3 scale = t.localScale();
    Rect r;
    r.width = scale.x * W + pixelInset.width;
    r.height = scale.y * H + pixelInset.height;
    r.x = anchor.x * W - scale.x * W * 0.5f + pixelInset.x;
    r.y = anchor.y * H - scale.y * H * 0.5f + pixelInset.y;
    return r;
}

bool ScreenTexture::hitTest(glm::vec2 screenPoint) const {
    // The layer passed is the lowest int, so a press-catching image on layer 0 already blocks a
    // screen texture.
    return screenRect().contains(screenPoint) &&
           !pressCaughtAbove(engine(), screenPoint, kScreenTextureLayer);
}

float ScreenTexture::depth() const {
    return transform().position().z;
}

float pageScale() {
    const Rect safe = engine().safeArea();
    // The smaller ratio makes the whole page fit: a safe area of 2400 x 1080 gives min(1.875,
    // 1.35) = 1.35.
    return std::min(safe.width / kPageWidth, safe.height / kPageHeight);
}

Rect pageRectOnScreen(const Rect& pageRect, glm::vec2 anchor) {
    const Rect safe = engine().safeArea();
    const float s = pageScale();
    // The anchor is the point that scaling leaves in place. In a 2400 x 1080 safe area starting at
    // 0, a rectangle at x 1180, 100 wide, with anchor x 1 lands at 2400 - 100 * 1.35 = 2265 and is
    // 135 wide, so it still touches the right edge.
    return {safe.x + anchor.x * safe.width + (pageRect.x - anchor.x * kPageWidth) * s,
            safe.y + anchor.y * safe.height + (pageRect.y - anchor.y * kPageHeight) * s, pageRect.width * s,
            pageRect.height * s};
}

float pointsOnScreen(float pagePixels) {
    // Page pixels become screen pixels, then points: 100 at a scale of 1.35 and 3 pixels per point
    // is 45 points.
    return pagePixels * pageScale() / engine().pixelsPerPoint();
}

Rect UIElement::screenRect() const {
    // Uses the full screen rather than the safe area, so a shade also covers the margins around
    // it.
    if (coversScreen)
        return {0.0f, 0.0f, static_cast<float>(engine().screenWidth()),
                static_cast<float>(engine().screenHeight())};
    const Transform& t = transform();
    const glm::vec3 p = t.position();
    const glm::vec3 scale = t.lossyScale();
    // A negative scale mirrors an element; the absolute value keeps the size positive.
    const glm::vec2 sz{std::abs(size.x * scale.x), std::abs(size.y * scale.y)};
    return pageRectOnScreen({p.x - sz.x * 0.5f, p.y - sz.y * 0.5f, sz.x, sz.y}, anchor);
}

int UIElement::drawLayer() const {
    int l = layer;
    // An element can rise above its ancestors but not sink below them: layer 1 under a layer 5
    // dialog counts as 5, while 7 stays 7.
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        for (const auto& c : o->components())
            if (const auto* e = dynamic_cast<const UIElement*>(c.get())) l = std::max(l, e->layer);
    return l;
}

bool UIElement::hitTest(glm::vec2 screenPoint) const {
    return screenRect().contains(screenPoint) && !pressCaughtAbove(engine(), screenPoint, drawLayer());
}

// The comparison is strict, so an image does not block itself or others on its own layer. The test
// uses the plain rectangle and ignores rounded corners.
bool pressCaughtAbove(const Engine& engine, glm::vec2 screenPoint, int layer) {
    for (UIImage* img : engine.activeComponents<UIImage>())
        if (img->catchesPresses && img->enabled && img->drawLayer() > layer &&
            img->screenRect().contains(screenPoint))
            return true;
    return false;
}

std::vector<UIElement*> uiElementsInDrawOrder(const Engine& engine, int lowest, int highest) {
    // Each layer is stored beside its element because drawLayer walks up the tree, which would be
    // costly to repeat in the sort's comparisons.
    std::vector<std::pair<int, UIElement*>> found;
    bool layered = false;
    for (UIElement* e : engine.activeComponents<UIElement>()) {
        if (!e->enabled) continue;
        const int l = e->drawLayer();
        if (l < lowest || l > highest) continue;
        layered = layered || l != 0;
        found.emplace_back(l, e);
    }
    // The sort must be stable, so that elements of equal layer keep the order they were found in.
    // With every layer at 0 there is nothing to sort.
    if (layered)
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<UIElement*> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(f.second);
    return out;
}

float UIText::screenFontSize() const {
    // Page pixels scale with the page, unless a layout component already sized it for this screen.
    if (fontSizeInScreenPixels) return static_cast<float>(fontSize);
    return static_cast<float>(fontSize) * pageScale();
}

Rect UIText::layoutRect() const {
    const Rect r = screenRect();
    const glm::vec2 k = drawScale();
    // Undoes the draw scale: a rectangle 200 wide at scale 0.5 is laid out 400 wide. A scale of
    // zero gives an empty box instead of a division by zero.
    const glm::vec2 full{k.x > 0.0f ? r.width / k.x : 0.0f, k.y > 0.0f ? r.height / k.y : 0.0f};
    const glm::vec2 c = r.center();
    return {c.x - full.x * 0.5f, c.y - full.y * 0.5f, full.x, full.y};
}

glm::vec2 UIText::drawScale() const {
    // screenRect ignores the transform's scale for such an element, so no scale may be undone here
    // either.
    if (coversScreen) return glm::vec2(1.0f);
    const glm::vec3 s = transform().lossyScale();
    return {std::abs(s.x), std::abs(s.y)};
}

void FieldCodec<ButtonBinding>::read(const nlohmann::json& j, LoadContext& ctx, ButtonBinding& v) {
    // "Component.Handler", "Component.Handler:ARG", or {"target": PATH, "handler": "Component.Handler",
    // "argument": ARG}
    std::string spec;
    // Clears what v held before, so that no old target or argument survives.
    v = ButtonBinding{};
    if (j.is_string()) {
        spec = j.get<std::string>();
    } else if (j.is_object()) {
        if (!j.contains("handler") || !j["handler"].is_string())
            ctx.fail("a button binding needs \"handler\"");
        spec = j["handler"].get<std::string>();
        for (auto& [k, val] : j.items()) {
            if (k == "handler") continue;
            if (k == "target") {
                LoadContext::Scope s(ctx, "target");
                FieldCodec<Ref<GameObject>>::read(val, ctx, v.target);
            } else if (k == "argument") {
                if (!val.is_string()) ctx.fail("a button argument is a text");
                v.argument = val.get<std::string>();
                v.hasArgument = true;
            } else {
                ctx.fail("unknown button binding field \"" + k + "\"");
            }
        }
    } else {
        ctx.fail("expected \"Component.Handler\" or a binding object");
    }
    const auto dot = spec.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == spec.size())
        ctx.fail("button handler \"" + spec + "\" is not of the form Component.Handler");
    v.component = spec.substr(0, dot);
    v.handler = spec.substr(dot + 1);
    // Splits at the first colon only: "Menu.open:a:b" gives handler "open" and argument "a:b". In
    // the object form, an argument given this way replaces the "argument" field.
    if (const auto colon = v.handler.find(':'); colon != std::string::npos) {
        v.argument = v.handler.substr(colon + 1);
        v.hasArgument = true;
        v.handler = v.handler.substr(0, colon);
    }
    const ClassInfo* info = Registry::instance().find(v.component);
    // The next check dereferences info, so this code counts on ctx.fail not returning.
    if (!info) ctx.fail("button handler names an unknown component \"" + v.component + "\"");
    if (!info->operation(v.handler))
        ctx.fail("component " + v.component + " has no operation \"" + v.handler + "\"");
}

nlohmann::json FieldCodec<ButtonBinding>::write(const ButtonBinding& v) {
    if (!v.bound()) return nullptr;
    // hasArgument keeps an empty argument apart from none: "Menu.open:" and "Menu.open" are
    // different bindings.
    return v.component + "." + v.handler + (v.hasArgument ? ":" + v.argument : "");
}

// Does not look at interactable, so that check belongs to the caller.
bool UIButton::click() {
    if (!onClick.bound()) return false;
    GameObject* host = onClick.target.get();
    if (!host) host = &gameObject();
    Component* c = host->getComponent(onClick.component);
    if (!c) {
        log("button " + gameObject().name + ": no " + onClick.component + " on " + host->name);
        return false;
    }
    return c->call(onClick.handler, onClick.argument);
}

BR_COMPONENT(ScreenTexture) {
    c.field("texture", &ScreenTexture::texture)
        .field("color", &ScreenTexture::color)
        .field("pixelInset", &ScreenTexture::pixelInset)
        .field("enabled", &Component::enabled);
}

// A field added here reaches images, texts and buttons alike.
void describeBase(ClassBuilder<UIElement>& c) {
    c.field("size", &UIElement::size)
        .field("anchor", &UIElement::anchor)
        .field("color", &UIElement::color)
        .field("layer", &UIElement::layer)
        .field("coversScreen", &UIElement::coversScreen);
}

BR_COMPONENT(UIImage) {
    c.base<UIElement>()
        .field("texture", &UIImage::texture)
        .field("cornerRadius", &UIImage::cornerRadius)
        .field("catchesPresses", &UIImage::catchesPresses);
}

// fontSizeInScreenPixels is left out, as it is set by a layout pass and not by data.
BR_COMPONENT(UIText) {
    c.base<UIElement>()
        .field("text", &UIText::text)
        .field("fontSize", &UIText::fontSize)
        .field("bold", &UIText::bold)
        .field("align", &UIText::align)
        .field("outline", &UIText::outline)
        .field("outlineColor", &UIText::outlineColor);
}

// pressed is left out, being momentary pointer state.
BR_COMPONENT(UIButton) {
    c.base<UIElement>()
        .field("onClick", &UIButton::onClick)
        .field("texture", &UIButton::texture)
        .field("pressedTexture", &UIButton::pressedTexture)
        .field("interactable", &UIButton::interactable)
        .field("icon", &UIButton::icon);
}

}  // namespace br
