/*
 * Turns JSON values into colours and object references while a scene is loaded, and reports bad
 * input with the file and the place in it. Colours are converted at once; object references are
 * checked at once but looked up later, through the load context's deferred list. Errors leave as a
 * LoadError thrown by the context, so the readers carry on after a check without testing for
 * failure. Small helpers give logging and component access.
 */
#include "platform/core/FieldCodec.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace br {

void log(const std::string& text) {
    // With no engine running the text is dropped.
    if (Engine* e = Engine::current()) e->logLine(text);
}

void logEmptyReference(const char* what) {
    log(std::string("empty reference: ") + what);
}

std::string LoadContext::where() const {
    // A place deep in a tree keeps its start and its end, so that the message stays one short line.
    constexpr size_t kHead = 4, kTail = 6;
    std::string w;
    for (size_t i = 0; i < place.size(); ++i) {
        // The cut starts at 12 entries: with 12, entries 0 to 3 and 6 to 11 stay and "/..." stands
        // for 4 and 5. With 11 it would hide only one, so all are printed.
        if (place.size() > kHead + kTail + 1 && i == kHead) {
            w += "/...";
            // One short of the first tail entry, because the loop's ++i still runs after continue.
            i = place.size() - kTail - 1;
            continue;
        }
        w += "/" + place[i];
    }
    return w.empty() ? "/" : w;
}

void LoadContext::fail(const std::string& message) const {
    throw LoadError(file + ": at " + where() + ": " + message);
}

// For deferred work, when `place` has moved on from where the value was read.
void LoadContext::failAt(const std::vector<std::string>& at, const std::string& message) const {
    LoadContext tmp;
    tmp.file = file;
    tmp.place = at;
    tmp.fail(message);
}

GameObject* LoadContext::resolvePath(const std::string& path) const {
    if (path.empty() || path[0] != '/') return nullptr;
    const size_t slash = path.find('/', 1);
    const std::string rootName = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    for (GameObject* r : roots) {
        // Roots may share a name: if the rest of the path is not found under one, the next is
        // tried.
        if (r->name != rootName) continue;
        if (slash == std::string::npos) return r;
        if (GameObject* found = r->findPath(path.substr(slash + 1))) {
            if (found != r) return found;
        }
    }
    return nullptr;
}

std::vector<Component*> componentsOf(GameObject& object) {
    std::vector<Component*> out;
    for (auto& c : object.components())
        if (!c->isDestroyed()) out.push_back(c.get());
    return out;
}

GameObject* ownerOf(Component& component) {
    return &component.gameObject();
}
const std::string& nameOf(const GameObject& object) {
    return object.name;
}

// `out` is written only on success. "#FF8000" gives 1, 128/255 (about 0.502), 0 and, without alpha
// digits, alpha 1.
bool parseHexColor(const std::string& t, glm::vec4& out) {
    if ((t.size() != 7 && t.size() != 9) || t[0] != '#') return false;
    auto hex = [&](size_t i, float& v) {
        int x = 0;
        for (size_t k = i; k < i + 2; ++k) {
            const char ch = t[k];
            x *= 16;
            if (ch >= '0' && ch <= '9')
                x += ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                x += ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                x += ch - 'A' + 10;
            else
                return false;
        }
        v = static_cast<float>(x) / 255.0f;
        return true;
    };
    glm::vec4 c{1.0f};
    if (!hex(1, c.r) || !hex(3, c.g) || !hex(5, c.b)) return false;
    if (t.size() == 9 && !hex(7, c.a)) return false;
    out = c;
    return true;
}

void FieldCodec<glm::vec4>::read(const nlohmann::json& j, LoadContext& ctx, glm::vec4& v) {
    if (j.is_string()) {
        if (!parseHexColor(j.get<std::string>(), v))
            ctx.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return;
    }
    if (j.is_array() && j.size() == 3) {
        glm::vec3 rgb;
        VecCodec<3>::read(j, ctx, rgb);
        v = glm::vec4(rgb, 1.0f);
        return;
    }
    VecCodec<4>::read(j, ctx, v);
}

void FieldCodec<Ref<GameObject>>::read(const nlohmann::json& j, LoadContext& ctx, Ref<GameObject>& v) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) ctx.fail("expected an object path or null");
    const std::string path = j.get<std::string>();
    if (path.empty() || path[0] != '/') ctx.fail("object paths start with '/': \"" + path + "\"");
    // The lambda holds `v` and `ctx` by reference, so both must stay where they are until the
    // deferred list has run; the place is copied because `ctx.place` changes as reading goes on.
    ctx.deferred.push_back([&v, path, &ctx, at = ctx.place] {
        GameObject* o = ctx.resolvePath(path);
        if (!o) ctx.failAt(at, "no object at \"" + path + "\"");
        v = o;
    });
}

// Writes the bare name, not a path; an empty reference becomes null.
nlohmann::json FieldCodec<Ref<GameObject>>::write(const Ref<GameObject>& v) {
    GameObject* o = v.get();
    return o ? nlohmann::json(o->name) : nlohmann::json(nullptr);
}

}  // namespace br
