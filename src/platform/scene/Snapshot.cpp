/*
 * Turns the running engine's state into one JSON document, and resolves the names by which callers
 * pick out objects. The write path opens its output, has the document built, then dumps it as
 * indented text. Each requested name is resolved to an object, which is described by the
 * components it carries. The JSON is built from what the engine and the class registry report at
 * the moment of the call.
 */
#include "platform/scene/Snapshot.h"

#include <cmath>
#include <fstream>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/runner/Automation.h"

namespace br {

AutomationHooks& AutomationHooks::instance() {
    static AutomationHooks h;
    return h;
}

namespace {

nlohmann::json vec3(const glm::vec3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

// The component of class `cls` on the first object (in scene order) that has one.
Component* firstComponentOfClass(Engine& engine, const std::string& cls, bool activeOnly) {
    Component* found = nullptr;
    engine.forEachObject(
        [&](GameObject& o) {
            // The walk goes on after a match, so this keeps the first hit from being replaced by a
            // later object's component.
            if (found) return;
            for (auto& c : o.components())
                if (!c->isDestroyed() && c->className() == cls) {
                    found = c.get();
                    return;
                }
        },
        !activeOnly);
    return found;
}

nlohmann::json describe(GameObject& o) {
    nlohmann::json j;
    j["active"] = o.activeInHierarchy();
    j["position"] = vec3(o.transform().position());
    j["localPosition"] = vec3(o.transform().localPosition());
    j["scale"] = vec3(o.transform().localScale());
    j["rotation"] = vec3(o.transform().eulerAngles() + glm::vec3(0.0f));  // + 0: no "-0.0"
    if (auto* t = o.getComponent<UIText>())
        j["text"] = t->text;
    else if (auto* tc = o.getComponentInChildren<UIText>(true))
        j["text"] = tc->text;
    // The first component type present decides, even when its texture is empty: a ScreenTexture
    // without one hides a textured MeshRenderer and gives null. A lone UIButton without a texture
    // gets no key at all.
    TextureHandle tex;
    if (auto* st = o.getComponent<ScreenTexture>())
        tex = st->texture;
    else if (auto* im = o.getComponent<UIImage>())
        tex = im->texture;
    else if (auto* b = o.getComponent<UIButton>())
        tex = b->texture;
    else if (auto* r = o.getComponent<MeshRenderer>())
        tex = r->material.mainTexture;
    if (tex)
        j["texture"] = tex->name;
    else if (o.getComponent<ScreenTexture>() || o.getComponent<UIImage>() || o.getComponent<MeshRenderer>())
        j["texture"] = nullptr;
    // Where an on-screen element lies, so that a test outside the game can touch any part of it.
    std::optional<Rect> r;
    // The button comes first here but third for the texture, so an object with both a UIButton and
    // a UIImage reports the button's rectangle and the image's texture.
    if (auto* b = o.getComponent<UIButton>())
        r = b->screenRect();
    else if (auto* st = o.getComponent<ScreenTexture>())
        r = st->screenRect();
    else if (auto* im = o.getComponent<UIImage>())
        r = im->screenRect();
    if (r) j["rect"] = nlohmann::json::array({r->x, r->y, r->width, r->height});
    if (auto* rb = o.getComponent<Rigidbody>()) {
        j["drag"] = rb->drag;
        j["kinematic"] = rb->isKinematic;
    }
    return j;
}

}  // namespace

bool namesReference(const ClassInfo& info, const std::string& member) {
    return info.field(member) || info.stateRef(member) || info.sharedValue(member);
}

GameObject* findSnapshotObject(Engine& engine, const std::string& name, bool activeOnly) {
    // Only the first dot splits: "A.b.c" gives class "A" and member "b.c". If no such class or
    // member is registered, the whole text is looked up as a plain object name, so object names
    // may contain dots.
    if (const auto dot = name.find('.'); dot != std::string::npos) {
        const std::string cls = name.substr(0, dot), member = name.substr(dot + 1);
        if (const ClassInfo* info = Registry::instance().find(cls); info && namesReference(*info, member)) {
            if (const SharedInfo* sh = info->sharedValue(member)) return sh->referent();
            // Always active components only; activeOnly matters just for plain names.
            Component* c = firstComponentOfClass(engine, cls, true);
            if (!c) return nullptr;
            if (const FieldInfo* f = info->field(member)) return f->referent(*c);
            // Not null here: namesReference accepted the member, and it is neither a shared value
            // nor a field.
            return info->stateRef(member)->referent(*c);
        }
    }
    return activeOnly ? engine.find(name) : engine.findIncludingInactive(name);
}

nlohmann::json makeSnapshot(Engine& engine, const std::vector<std::string>& objects) {
    nlohmann::json s;
    s["scene"] = engine.sceneName();
    // Times are sums of frame times; nine decimals hide the rounding of those sums.
    s["time"] = std::round(engine.time() * 1e9) / 1e9;
    // For example, 0.30000000000000004 scales and rounds to 300000000, then divides back to 0.3.
    s["runtime"] = std::round(engine.unscaledTime() * 1e9) / 1e9;
    s["timescale"] = engine.timeScale();
    s["volume"] = engine.listenerVolume();
    // Made an object explicitly, since a default json value is null and an empty store would
    // otherwise show as null instead of {}.
    nlohmann::json prefs = nlohmann::json::object();
    for (auto& [k, v] : engine.prefs().all()) {
        if (auto* i = std::get_if<int32_t>(&v))
            prefs[k] = *i;
        else
            prefs[k] = std::get<std::string>(v);
    }
    s["prefs"] = std::move(prefs);
    nlohmann::json state = nlohmann::json::object();
    for (const ClassInfo* info : Registry::instance().all())
        for (auto& sh : info->shared) state[info->name + "." + sh.name] = sh.get();
    s["state"] = std::move(state);
    nlohmann::json objs = nlohmann::json::object();
    for (const std::string& name : objects) {
        // Inactive objects count too when given by plain name.
        GameObject* o = findSnapshotObject(engine, name, false);
        // A name that resolves to nothing keeps its key with null, so a reader can tell it was
        // asked for.
        objs[name] = o ? describe(*o) : nlohmann::json(nullptr);
    }
    s["objects"] = std::move(objs);
    return s;
}

bool writeSnapshot(Engine& engine, const std::string& path, const std::vector<std::string>& objects,
                   std::string& reason) {
    // Opening empties an existing file before the snapshot is built, so the earlier contents are
    // gone even if a later step fails.
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        reason = "cannot write the snapshot to " + path;
        return false;
    }
    // Texts from the store or the scene need not be UTF-8: such bytes become U+FFFD, valid text stays exact.
    out << makeSnapshot(engine, objects).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
        << "\n";
    // Closing flushes the buffered text, so a full disk may show up only here; the stream is
    // therefore tested after it.
    out.close();
    if (!out) {
        reason = "cannot write the snapshot to " + path;
        return false;
    }
    return true;
}

}  // namespace br
