/*
 * Walks a scene's JSON and gathers the mesh recipes its renderers use, without building any
 * object. meshesNamedIn starts a Walk at the root; visit descends through arrays, objects and
 * named prefabs, and its two sets make sure that a recipe or a prefab is taken once.
 */
#include "platform/window/SceneMeshes.h"

#include <cstdlib>
#include <set>

namespace br {

namespace {

// "#RRGGBBAA" or [r, g, b, a] with an alpha below opaque; a shared material (a name) counts as
// opaque.
bool seeThrough(const nlohmann::json& material) {
    if (!material.is_object()) return false;
    const auto c = material.find("color");
    if (c == material.end()) return false;
    if (c->is_string()) {
        const std::string& s = c->get_ref<const std::string&>();
        // The last two of the nine characters are the alpha: "#FFFFFF80" gives 128, below 0xFC
        // (252), so it is see-through.
        return s.size() == 9 && s[0] == '#' && std::strtol(s.substr(7).c_str(), nullptr, 16) < 0xFC;
    }
    return c->is_array() && c->size() == 4 && (*c)[3].is_number() && (*c)[3].get<double>() < 0.99;
}

struct Walk {
    const std::function<const nlohmann::json*(const std::string&)>& prefab;
    std::vector<NamedMesh> out;
    std::set<std::string> recipes, prefabs;

    void visit(const nlohmann::json& j, int depth) {
        if (depth > 64) return;
        if (j.is_array()) {
            for (const auto& e : j) visit(e, depth + 1);
            return;
        }
        if (!j.is_object()) return;
        const auto type = j.find("type");
        const auto mesh = j.find("mesh");
        // The insert stands last so that only a real renderer's recipe is recorded; the first
        // renderer with a recipe decides its material flags.
        if (type != j.end() && *type == "MeshRenderer" && mesh != j.end() && mesh->is_object() &&
            recipes.insert(mesh->dump()).second) {
            const nlohmann::json material = j.value("material", nlohmann::json());
            out.push_back(
                {*mesh, seeThrough(material),
                 material.is_object() && material.contains("texture") && !material["texture"].is_null()});
        }
        const auto name = j.find("prefab");
        // The name is recorded before the descent, so prefabs that name each other end here.
        if (name != j.end() && name->is_string() && prefabs.insert(name->get<std::string>()).second)
            if (const nlohmann::json* p = prefab(*name)) visit(*p, depth + 1);
        for (const auto& [key, value] : j.items())
            if (key != "mesh" && key != "material" && (value.is_object() || value.is_array()))
                visit(value, depth + 1);
    }
};

}  // namespace

std::vector<NamedMesh> meshesNamedIn(const nlohmann::json& file,
                                     const std::function<const nlohmann::json*(const std::string&)>& prefab) {
    Walk w{prefab, {}, {}, {}};
    w.visit(file, 0);
    // A member is not moved implicitly on return; without the move the list would be copied.
    return std::move(w.out);
}

}  // namespace br
