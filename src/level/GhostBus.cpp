#include "level/GhostBus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/content/picture/Palette.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/render/Render.h"
#include "replay/ReplaySession.h"

namespace {

constexpr int kMaxPrefabDepth = 16;
constexpr const char* kNamePrefix = "Ghost_";

// Level time on the clock the player sees, which runs are recorded on: 0 until the run starts.
float levelSeconds() {
    return runs::levelTime(br::engine()).value_or(0.0f);
}

// What of a prefab's object the ghost keeps: its pose and meshes, under names of its own so that
// no lookup by name of the bus's parts finds the ghost's; no tag, no other component. Passengers
// ride in the bus but are not its look. Null for a branch with nothing to draw.
nlohmann::json meshesOf(const nlohmann::json& node, br::Resources& res, int depth) {
    if (!node.is_object() || depth > kMaxPrefabDepth) return nullptr;
    nlohmann::json out = nlohmann::json::object();
    nlohmann::json components = nlohmann::json::array();
    nlohmann::json children = nlohmann::json::array();
    if (node.contains("prefab") && node["prefab"].is_string()) {
        const std::string name = node["prefab"].get<std::string>();
        if (!res.prefabExists(name)) return nullptr;
        const nlohmann::json& pj = res.prefabJson(name);
        if (!pj.is_object() || !pj.contains("object")) return nullptr;
        nlohmann::json base = meshesOf(pj["object"], res, depth + 1);
        if (base.is_object()) {
            out = base;
            if (out.contains("components")) components = out["components"];
            if (out.contains("children")) children = out["children"];
        }
    }
    for (const char* key : {"position", "rotation", "scale", "active"})
        if (node.contains(key)) out[key] = node[key];
    if (node.contains("name") && node["name"].is_string())
        out["name"] = kNamePrefix + node["name"].get<std::string>();
    if (node.contains("components") && node["components"].is_array())
        for (const auto& c : node["components"]) {
            const std::string type = c.is_object() ? c.value("type", "") : "";
            if (type == "CharacterAnimator") return nullptr;
            if (type != "MeshRenderer") continue;
            nlohmann::json mesh = c;
            mesh["castShadows"] = false;
            components.push_back(mesh);
        }
    if (node.contains("children") && node["children"].is_array())
        for (const auto& child : node["children"]) {
            nlohmann::json kept = meshesOf(child, res, depth + 1);
            if (kept.is_object()) children.push_back(std::move(kept));
        }
    if (components.empty() && children.empty()) return nullptr;
    out.erase("components");
    out.erase("children");
    if (!components.empty()) out["components"] = components;
    if (!children.empty()) out["children"] = children;
    return out;
}

// The gap's element below the clock, on the clock's anchor so that the two keep together on every
// screen shape: a small panel with the gap in large digits.
nlohmann::json gapElement() {
    return {{"name", "GhostGap"},
            {"active", false},
            {"position", {640, 666, 0}},
            {"components",
             {{{"type", "UIImage"},
               {"size", {196, 56}},
               {"anchor", {0.5, 1}},
               {"color", "#1F2A3AD9"},
               {"cornerRadius", 16}}}},
            {"children",
             {{{"name", "GhostGapText"},
               {"components",
                {{{"type", "UIText"},
                  {"size", {186, 52}},
                  {"anchor", {0.5, 1}},
                  {"fontSize", 40},
                  {"bold", true},
                  {"outline", 3}}}}}}}};
}

}  // namespace

glm::vec4 GhostBus::ghostColour(glm::vec4 colour) {
    return {glm::mix(glm::vec3(colour), kTint, kTintShare), colour.a * kOpacity};
}

bool GhostBus::enabled(br::Engine& engine) {
    return engine.prefs().getString("Ghost") != "Off";
}

GhostBus* GhostBus::raceBest(br::Engine& engine, int level, const std::string& bus) {
    if (!enabled(engine) || runs::ReplaySession::active()) return nullptr;
    const std::optional<runs::RunRecord> best = runs::bestRun(engine.prefs(), level, bus);
    if (!best || best->poses.empty()) return nullptr;
    return spawn(engine, bus, *best);
}

GhostBus* GhostBus::spawn(br::Engine& engine, const std::string& prefab, const runs::RunRecord& run) {
    nlohmann::json look = meshesOf(nlohmann::json{{"prefab", prefab}}, engine.resources(), 0);
    if (!look.is_object()) {
        br::log("no ghost: the bus \"" + prefab + "\" has no meshes");
        return nullptr;
    }
    look["name"] = "GhostBus";
    br::GameObject* root = engine.instantiateJson(look, "ghost of " + prefab);
    if (!root) return nullptr;
    std::vector<br::MeshRenderer*> meshes;
    root->getComponentsInChildren<br::MeshRenderer>(meshes, true);
    for (br::MeshRenderer* m : meshes) {
        m->material.color = ghostColour(m->material.color);
        m->material.emission = std::max(m->material.emission, kGlow);
    }

    auto* ghost = root->addComponent<GhostBus>();
    ghost->poses = run.poses;
    ghost->stopSeconds = run.stopSeconds;
    br::GameObject* clock = engine.find("Clock");
    if (br::GameObject* gap = engine.instantiateJson(gapElement(), "ghost gap", clock)) {
        ghost->gapPanel = gap;
        if (br::GameObject* text = gap->findChild("GhostGapText"))
            ghost->gapText = text->getComponent<br::UIText>();
    }
    const Pose p = poseAt(ghost->poses, 0.0f);
    root->transform().setLocalPosition(p.position);
    root->transform().setLocalRotation(p.rotation);
    return ghost;
}

GhostBus::Pose GhostBus::poseAt(const std::vector<runs::RunPose>& poses, float t) {
    if (poses.empty()) return {};
    if (!(t > poses.front().t)) return {poses.front().position, poses.front().rotation};
    if (t >= poses.back().t) return {poses.back().position, poses.back().rotation};
    const auto after = std::upper_bound(poses.begin(), poses.end(), t,
                                        [](float v, const runs::RunPose& p) { return v < p.t; });
    const runs::RunPose& b = *after;
    const runs::RunPose& a = *(after - 1);
    const float span = b.t - a.t;
    const float k = span > 0.0f ? std::clamp((t - a.t) / span, 0.0f, 1.0f) : 1.0f;
    return {glm::mix(a.position, b.position, k), glm::slerp(a.rotation, b.rotation, k)};
}

std::string GhostBus::gapLabel(float seconds) {
    if (!std::isfinite(seconds)) return "";
    const long tenths = std::lround(static_cast<double>(std::clamp(seconds, -5999.0f, 5999.0f)) * 10.0);
    char text[32];
    std::snprintf(text, sizeof text, "%s%ld.%ld s",
                  tenths > 0   ? "+"
                  : tenths < 0 ? "-"
                               : "",
                  std::labs(tenths) / 10, std::labs(tenths) % 10);
    return text;
}

glm::vec4 GhostBus::gapColour(float seconds) {
    const long tenths = std::isfinite(seconds) ? std::lround(static_cast<double>(seconds) * 10.0) : 0;
    // Amber, the buttons' colour: behind is a warning, not a failure (that red is the crash's).
    if (tenths > 0) return br::palette::kButton;
    if (tenths < 0) return br::palette::kMoney;
    return br::palette::kWhite;
}

void GhostBus::showGap(size_t stop, float playerSeconds) {
    if (stop == 0 || stop > stopSeconds.size()) return;
    const float gap = playerSeconds - stopSeconds[stop - 1];
    if (br::UIText* text = gapText.get()) {
        text->text = gapLabel(gap);
        text->color = gapColour(gap);
    }
    if (br::GameObject* panel = gapPanel.get()) panel->setActive(true);
    gapUntil_ = br::engine().time() + kGapShownSeconds;
}

void GhostBus::update() {
    // A run's poses are taken as a frame begins, before its step: the pose stamped with the next
    // frame's time is where the bus stood at the end of this frame, which is what is drawn now.
    const Pose p = poseAt(poses, levelSeconds() + br::engine().deltaTime());
    transform().setLocalPosition(p.position);
    transform().setLocalRotation(p.rotation);

    if (const runs::RunRecord* run = runs::currentRun()) {
        for (; stopsSeen_ < run->stopSeconds.size(); ++stopsSeen_)
            showGap(stopsSeen_ + 1, run->stopSeconds[stopsSeen_]);
    }
    if (gapUntil_ >= 0 && br::engine().time() >= gapUntil_) {
        gapUntil_ = -1;
        if (br::GameObject* panel = gapPanel.get()) panel->setActive(false);
    }
}

BR_COMPONENT(GhostBus) {
    c.state("gapPanel", &GhostBus::gapPanel).state("gapText", &GhostBus::gapText);
}
