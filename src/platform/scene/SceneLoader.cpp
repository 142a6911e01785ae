/*
 * Turns parsed JSON into a tree of GameObjects with components. The public entry points make a
 * LoadContext and a Budget, and build() recurses through prefabs, components and children,
 * throwing LoadError with the place reached so far. References between objects are queued in the
 * context while fields are read and resolved by finishLoad() once the tops exist. An object with a
 * "childrenFile" gets only a PendingChildren record; buildPendingChildren() later resumes from it
 * with the same tops and depths.
 */
#include "platform/scene/SceneLoader.h"

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/scene/Resources.h"

namespace br {

namespace {
// build() refuses a prefab once depth reaches this. A scene object is at depth 0, so a chain of 16
// prefabs loads (the last is placed at depth 15) and a 17th fails, which ends a prefab that
// contains itself.
constexpr int kMaxPrefabDepth = 16;

using Scope = LoadContext::Scope;

// Writes only the keys present, so on an object that came from a prefab the absent ones keep the
// prefab's values. It is also the check for unknown keys: a key that build() handles must be
// listed in the last branch too, or every object using it fails to load.
void applyTransformKeys(GameObject& obj, const nlohmann::json& j, LoadContext& ctx) {
    for (auto& [k, v] : j.items()) {
        Scope g(ctx, k);
        if (k == "name") {
            FieldCodec<std::string>::read(v, ctx, obj.name);
        } else if (k == "tag") {
            FieldCodec<std::string>::read(v, ctx, obj.tag);
        } else if (k == "active") {
            bool a = true;
            FieldCodec<bool>::read(v, ctx, a);
            obj.setActive(a);
        } else if (k == "position") {
            glm::vec3 pos = obj.transform().localPosition();
            FieldCodec<glm::vec3>::read(v, ctx, pos);
            obj.transform().setLocalPosition(pos);
        } else if (k == "rotation") {
            glm::vec3 e;
            FieldCodec<glm::vec3>::read(v, ctx, e);
            obj.transform().setLocalEulerAngles(e);
        } else if (k == "scale") {
            glm::vec3 scale = obj.transform().localScale();
            FieldCodec<glm::vec3>::read(v, ctx, scale);
            obj.transform().setLocalScale(scale);
        } else if (k != "components" && k != "children" && k != "childrenFile" && k != "prefab") {
            ctx.fail("unknown object key \"" + k + "\"");
        }
    }
}
}  // namespace

void SceneLoader::keepChildrenPending(GameObject& obj, const nlohmann::json& name, LoadContext& ctx,
                                      Resources& res, int depth, const Budget& budget) {
    Scope g(ctx, "childrenFile");
    if (!name.is_string() || !Resources::isSafeName(name.get<std::string>()))
        ctx.fail("expected the name of a file (letters, digits, '_', '-' and spaces)");
    auto pending = std::make_unique<PendingChildren>();
    pending->file = Resources::childrenFilePath(ctx.file, name.get<std::string>());
    // A missing file is an error of the load that names it, not of whatever first looks inside.
    if (!std::filesystem::is_regular_file(pending->file)) ctx.fail("there is no file " + pending->file);
    pending->resources = &res;
    // One list is shared by all pending objects of this load. It is empty until finishLoad() fills
    // it, and its weak pointers keep no object alive.
    if (!ctx.laterRoots) ctx.laterRoots = std::make_shared<std::vector<std::weak_ptr<GameObject>>>();
    pending->roots = ctx.laterRoots;
    // The children lie one level below this object, the same count addChildren() would give them:
    // a top object has nesting 0, its children 1.
    pending->nesting = budget.nesting + 1;
    pending->prefabDepth = depth;
    obj.setPendingChildren(std::move(pending));
}

// The order matters: resolving a reference may look into pending children and so build them, and
// buildPendingChildren() reads its tops from laterRoots. Both lists must therefore be filled
// before the deferred work runs.
void SceneLoader::finishLoad(LoadContext& ctx, const std::vector<std::shared_ptr<GameObject>>& roots) {
    ctx.roots.clear();
    for (auto& r : roots) ctx.roots.push_back(r.get());
    if (ctx.laterRoots)
        for (auto& r : roots) ctx.laterRoots->push_back(r);
    runDeferred(ctx);
}

std::vector<std::shared_ptr<GameObject>> SceneLoader::buildPendingChildren(GameObject& obj) {
    std::vector<std::shared_ptr<GameObject>> kids;
    if (!obj.pending_ || obj.isDestroyed()) return kids;
    // Taken first: a reference that leads back into this object finds the children being built.
    const std::unique_ptr<PendingChildren> p = std::move(obj.pending_);
    LoadContext ctx;
    ctx.file = p->file;
    ctx.laterRoots = p->roots;
    // Tops destroyed since the load are skipped.
    for (auto& w : *p->roots)
        if (auto r = w.lock()) ctx.roots.push_back(r.get());
    try {
        const nlohmann::json j = readJsonFile(p->file);
        if (!j.is_object()) ctx.fail("a children file holds {\"children\": [...]}");
        for (auto& [k, v] : j.items())
            if (k != "children") {
                ctx.place = {k};
                ctx.fail("unknown key \"" + k + "\"");
            }
        ctx.place = {"children"};
        const nlohmann::json& list = j.value("children", nlohmann::json::array());
        if (!list.is_array()) ctx.fail("expected an array of objects");
        if (p->nesting >= kMaxNesting)
            ctx.fail("objects nest deeper than " + std::to_string(kMaxNesting) + " levels");
        // The object count starts afresh for each children file, while nesting and prefab depth
        // carry on from where the object was placed.
        Budget budget;
        budget.nesting = p->nesting;
        for (size_t i = 0; i < list.size(); ++i) {
            Scope gi(ctx, std::to_string(i));
            kids.push_back(build(list[i], ctx, *p->resources, p->prefabDepth, budget));
        }
        ctx.place.clear();
        // Attached before the references are resolved: they may lead into these children.
        for (auto& k : kids) k->linkParent(&obj);
        // Inserted in front of whatever is already attached: file children A and B with an
        // existing C give A, B, C.
        obj.children_.insert(obj.children_.begin(), kids.begin(), kids.end());
        runDeferred(ctx);
    } catch (const LoadError& e) {
        // The failure may come before or after the insertion above; before it, this removes
        // nothing. The pending record is already gone, so the file is not tried again.
        std::erase_if(obj.children_, [&](const std::shared_ptr<GameObject>& c) {
            return std::find(kids.begin(), kids.end(), c) != kids.end();
        });
        log("cannot build the children of " + obj.path() + ": " + e.what());
        kids.clear();
    }
    for (auto& k : kids) k->refreshActive(obj.activeInHierarchy());
    if (obj.live_)
        if (Engine* e = Engine::current()) e->childrenBuilt(kids, *obj.childrenMarker_);
    return kids;
}

// With nothing pending the answer is true, because the children, if any, are real objects that the
// search has to look at itself.
bool SceneLoader::childrenMayHoldName(const GameObject& obj, const std::string& name) {
    if (!obj.pending_) return true;
    return obj.pending_->resources->fileMayHoldName(obj.pending_->file, name);
}

void SceneLoader::runDeferred(LoadContext& ctx) {
    // Resolutions may not add more; run them in the order the fields were read.
    for (size_t i = 0; i < ctx.deferred.size(); ++i) ctx.deferred[i]();
    ctx.deferred.clear();
}

// Each entry creates a new component, even on an object that came from a prefab; an entry does not
// edit a component the prefab already has.
void SceneLoader::addComponents(GameObject& obj, const nlohmann::json& list, LoadContext& ctx) {
    Scope g(ctx, "components");
    if (!list.is_array()) ctx.fail("expected an array of components");
    for (size_t i = 0; i < list.size(); ++i) {
        Scope gi(ctx, std::to_string(i));
        const auto& cj = list[i];
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            ctx.fail("a component needs \"type\"");
        const std::string type = cj["type"].get<std::string>();
        const ClassInfo* info = Registry::instance().find(type);
        if (!info) ctx.fail("unknown component type \"" + type + "\"");
        std::shared_ptr<Component> comp = info->create();
        obj.attachComponent(comp, *info);
        for (auto& [k, v] : cj.items()) {
            if (k == "type") continue;
            Scope gf(ctx, k);
            if (k == "enabled") {
                FieldCodec<bool>::read(v, ctx, comp->enabled);
                continue;
            }
            const FieldInfo* f = info->field(k);
            if (!f) ctx.fail("unknown field \"" + k + "\" of " + type);
            f->read(*comp, v, ctx);
        }
    }
}

void SceneLoader::addChildren(GameObject& obj, const nlohmann::json& list, LoadContext& ctx, Resources& res,
                              int depth, Budget& budget) {
    Scope g(ctx, "children");
    if (!list.is_array()) ctx.fail("expected an array of objects");
    // Tops have nesting 0, so 64 levels fit (0 to 63). An object at 63 may not have a "children"
    // list, as 63 + 1 reaches the limit.
    if (budget.nesting + 1 >= kMaxNesting)
        ctx.fail("objects nest deeper than " + std::to_string(kMaxNesting) + " levels");
    ++budget.nesting;
    for (size_t i = 0; i < list.size(); ++i) {
        Scope gi(ctx, std::to_string(i));
        auto child = build(list[i], ctx, res, depth, budget);
        child->setParent(&obj, false);
    }
    --budget.nesting;
}

// Counts, then makes the object or takes it from a prefab, then applies this node's own keys on
// top. The budget is shared through the whole recursion, prefabs included.
std::shared_ptr<GameObject> SceneLoader::build(const nlohmann::json& j, LoadContext& ctx, Resources& res,
                                               int depth, Budget& budget) {
    if (!j.is_object()) ctx.fail("expected an object");
    // A node that places a prefab counts twice, once for itself and once for the prefab's
    // "object".
    if (++budget.objects > kMaxObjects)
        ctx.fail("more than " + std::to_string(kMaxObjects) + " objects in one load");
    std::shared_ptr<GameObject> obj;
    if (j.contains("prefab")) {
        Scope g(ctx, "prefab");
        if (!j["prefab"].is_string()) ctx.fail("expected a prefab name");
        const std::string name = j["prefab"].get<std::string>();
        if (depth >= kMaxPrefabDepth) ctx.fail("prefabs nest too deep (a prefab that places itself?)");
        if (!res.prefabExists(name)) ctx.fail("no prefab named \"" + name + "\"");
        // The prefab gets its own context, so errors name the prefab's file, its children files
        // are looked for beside that file, and its references resolve against its own top. They
        // are resolved before the placing node's keys and extra children are applied.
        LoadContext inner;
        inner.file = res.prefabPath(name);
        const nlohmann::json& pj = res.prefabJson(name);
        if (!pj.is_object() || !pj.contains("object")) inner.fail("a prefab file holds {\"object\": ...}");
        inner.place = {"object"};
        obj = build(pj["object"], inner, res, depth + 1, budget);
        finishLoad(inner, {obj});
    } else {
        obj = std::make_shared<GameObject>();
    }
    applyTransformKeys(*obj, j, ctx);
    if (j.contains("components")) addComponents(*obj, j["components"], ctx);
    if (j.contains("childrenFile")) {
        if (j.contains("children")) ctx.fail("an object has \"children\" or \"childrenFile\", not both");
        keepChildrenPending(*obj, j["childrenFile"], ctx, res, depth, budget);
    }
    if (j.contains("children")) addChildren(*obj, j["children"], ctx, res, depth, budget);
    return obj;
}

// All top objects share one budget and are built before any reference is resolved, so the first
// may refer to the last. "environment" is accepted but not read here, and a scene without
// "objects" gives an empty list.
std::vector<std::shared_ptr<GameObject>> SceneLoader::buildScene(const nlohmann::json& scene,
                                                                 const std::string& file, Resources& res) {
    LoadContext ctx;
    ctx.file = file;
    if (!scene.is_object()) ctx.fail("a scene file holds {\"objects\": [...]}");
    for (auto& [k, v] : scene.items())
        if (k != "objects" && k != "environment") {
            ctx.place = {k};
            ctx.fail("unknown scene key \"" + k + "\"");
        }
    std::vector<std::shared_ptr<GameObject>> roots;
    if (scene.contains("objects")) {
        const auto& list = scene["objects"];
        ctx.place = {"objects"};
        if (!list.is_array()) ctx.fail("expected an array of objects");
        Budget budget;
        for (size_t i = 0; i < list.size(); ++i) {
            Scope g(ctx, std::to_string(i));
            roots.push_back(build(list[i], ctx, res, 0, budget));
        }
    }
    ctx.place.clear();
    finishLoad(ctx, roots);
    return roots;
}

std::shared_ptr<GameObject> SceneLoader::buildObject(const nlohmann::json& object, const std::string& file,
                                                     Resources& res) {
    LoadContext ctx;
    ctx.file = file;
    Budget budget;
    auto obj = build(object, ctx, res, 0, budget);
    finishLoad(ctx, {obj});
    return obj;
}

// Wraps the name in a one-key object so that a prefab takes the same path as one placed in a
// scene. The "prefab NAME" label stands in for a file path only in errors about the placement
// itself, such as a missing prefab.
std::shared_ptr<GameObject> SceneLoader::buildPrefab(const std::string& name, Resources& res) {
    return buildObject(nlohmann::json{{"prefab", name}}, "prefab " + name, res);
}

}  // namespace br
