#pragma once
// On-screen elements as data, with hit tests in screen pixels (origin bottom left).
//
// Screen textures: the anchor is the object's position x, y in screen fractions (z orders them),
// the pixel inset a rectangle placed relative to the anchor, the scale the object's x, y scale
// (a share of the screen size added to the inset), and a tint on the classic scale where 0.5 grey
// shows the picture unchanged.
//
// UI elements (images, texts, buttons) are laid out on the 1280 x 800 design page: the object's
// world position x, y is the element's centre in page pixels and `size` its size; the page is
// fitted to the screen by one uniform factor around the element's `anchor` (a screen fraction), so
// corner elements stay in their corners on any aspect ratio.
//
// Elements draw in scene order, and a higher `layer` (taken over by everything under the object)
// draws over, and takes presses before, lower layers: a dialog's shade dims the whole HUD whatever
// the order the scene lists them in. Whatever such a shade covers, it covers for input too: nothing
// drawn under it takes a press or a touch that lands on it.
#include <climits>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/MathUtil.h"
#include "platform/render/Render.h"

namespace br {

// The design page every UI layout is drawn for, in design pixels; layouts scale it to the screen.
constexpr float kPageWidth = 1280.0f;
constexpr float kPageHeight = 800.0f;

// The layer of the HUD: UI elements of layer 0 and the GUI pass's labels and buttons. Pages above it
// (pause, help, level failed) draw over the GUI pass too.
constexpr int kHudLayer = 0;
// Screen textures are drawn under every UI element.
constexpr int kScreenTextureLayer = INT_MIN;
class Engine;
// The one factor the design page is drawn at on the current screen: the page fitted into the safe
// area, so that every picture keeps its shape.
float pageScale();
// A rectangle of the design page (lower left corner and size, page pixels) placed on the screen:
// scaled by pageScale() about `anchor`, a point given in fractions of the safe area, so that what
// is anchored in a corner stays in that corner, clear of the insets, on any screen shape.
Rect pageRectOnScreen(const Rect& pageRect, glm::vec2 anchor);
// The least a finger can press well, in points (the 44 pt / 48 dp of the phone guidelines).
constexpr float kMinTouchPoints = 44.0f;
// How large something `pagePixels` long on the design page is on this screen, in points.
float pointsOnScreen(float pagePixels);

class ScreenTexture : public Component {
public:
    TextureHandle texture;
    glm::vec4 color{0.5f, 0.5f, 0.5f, 0.5f};
    Rect pixelInset;

    Rect screenRect() const;
    // Inside the rectangle and not under a shade that catches presses.
    bool hitTest(glm::vec2 screenPoint) const;
    float depth() const;
};

// Shared layout of UI elements.
class UIElement : public Component {
public:
    glm::vec2 size{100.0f, 100.0f};
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec4 color{1.0f};
    int layer = 0;
    // Covers the whole screen at any aspect ratio, whatever its size and position (a shade).
    bool coversScreen = false;
    Rect screenRect() const;
    // The highest layer of this element and the UI elements above it in the tree.
    int drawLayer() const;
    // Inside the rectangle and not under a shade of a higher layer that catches presses.
    bool hitTest(glm::vec2 screenPoint) const;
};

template <class C>
class ClassBuilder;
// The fields every UI element takes (size, anchor, color): `c.base<UIElement>()`.
void describeBase(ClassBuilder<UIElement>& c);

class UIImage : public UIElement {
public:
    TextureHandle texture;      // none: a plain rounded panel of `color`
    float cornerRadius = 0.0f;  // page pixels
    // Takes the pointer presses that land on it, so the buttons drawn under it do not get them
    // (the shade behind a dialog makes the dialog modal).
    bool catchesPresses = false;
};

class UIText : public UIElement {
public:
    std::string text;
    int fontSize = 36;                    // on the 1280 x 800 page
    bool fontSizeInScreenPixels = false;  // set when a layout pass sized the text for this screen
    bool bold = false;
    std::string align = "center";  // "left", "center", "right"
    glm::vec4 outlineColor{0.1f, 0.1f, 0.12f, 1.0f};
    float outline = 2.0f;  // page pixels; 0 for none
    // The size the text is drawn at on this screen, in screen pixels.
    float screenFontSize() const;
    // The box the text is laid out in: its rectangle at full scale, about the same centre. The
    // text is laid out there and then drawn scaled by `drawScale`, so that a text growing with its
    // panel (an intro tween) keeps its lines and never re-flows.
    Rect layoutRect() const;
    glm::vec2 drawScale() const;
};

// A button's click: an operation of a component, with an optional text argument.
struct ButtonBinding {
    Ref<GameObject> target;  // object carrying the component; empty: the button's own object
    std::string component;   // class name
    std::string handler;     // operation name
    std::string argument;
    bool hasArgument = false;
    bool bound() const { return !component.empty(); }
};

template <>
struct FieldCodec<ButtonBinding> {
    static void read(const nlohmann::json& j, LoadContext& ctx, ButtonBinding& v);
    static nlohmann::json write(const ButtonBinding& v);
    static GameObject* referent(const ButtonBinding&) { return nullptr; }
    static std::string typeName() { return "binding"; }
};

class UIButton : public UIElement {
public:
    UIButton() { color = {0.949f, 0.702f, 0.239f, 1.0f}; }
    ButtonBinding onClick;
    TextureHandle texture;         // icon or picture; none: a pill of `color`
    TextureHandle pressedTexture;  // shown while held
    bool interactable = true;
    std::string icon;      // name of a code-drawn glyph shown left of the label
    bool pressed = false;  // held by the pointer right now (for drawing)

    // Runs the bound operation; false when the binding names nothing that exists.
    bool click();
};

class Engine;
// The active, enabled UI elements in drawing order (the last one lies on top), of the layers from
// `lowest` to `highest`.
std::vector<UIElement*> uiElementsInDrawOrder(const Engine& engine, int lowest = INT_MIN,
                                              int highest = INT_MAX);
// Whether a shade that catches presses (an active UI image), drawn at a layer above `layer`, lies
// over the screen point: a press there belongs to the page of that shade.
bool pressCaughtAbove(const Engine& engine, glm::vec2 screenPoint, int layer);

}  // namespace br
