#include "platform/scene/Resources.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "platform/core/FieldCodec.h"
#include "platform/core/OutsideInput.h"

namespace br {

namespace fs = std::filesystem;

namespace {
// Line and column of a byte offset, which is what a person editing the file needs.
std::string lineAndColumn(const std::string& text, size_t offset) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < std::min(text.size(), offset); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}
}  // namespace

nlohmann::json readJsonFile(const std::string& path) {
    std::string text, why;
    if (!readInputFile(path, text, why)) throw LoadError(path + ": the file " + why);
    // The parser copes with any depth, but the code that walks, copies and prints the result recurses.
    if (const size_t deep = jsonTooDeepAt(text); deep != std::string::npos)
        throw LoadError(path + ": " + lineAndColumn(text, deep) + ": nested deeper than " +
                        std::to_string(kMaxJsonDepth) + " levels");
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
        throw LoadError(path + ": " + lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0) +
                        ": malformed JSON (" + what + ")");
    } catch (const nlohmann::json::exception& e) {
        // A number beyond the range of a double ("1e999") is not a syntax error but is no more usable.
        std::string what = e.what();
        if (auto p = what.find("] "); p != std::string::npos) what.erase(0, p + 2);
        throw LoadError(path + ": malformed JSON (" + what + ")");
    }
}

Resources::Resources(std::string assetsDir) : dir_(std::move(assetsDir)) {}

// Names come from scene data and scripts; they must never walk out of the assets folder.
bool Resources::isSafeName(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == ' ';
    });
}

std::string Resources::childrenFilePath(const std::string& file, const std::string& name) {
    const std::string stem = file.ends_with(".json") ? file.substr(0, file.size() - 5) : file;
    return stem + "/" + name + ".json";
}

std::string Resources::scenePath(const std::string& name) const {
    return dir_ + "/scenes/" + name + ".json";
}
std::string Resources::prefabPath(const std::string& name) const {
    return dir_ + "/resources/prefabs/" + name + ".json";
}

bool Resources::sceneExists(const std::string& name) const {
    return isSafeName(name) && (scenes_.count(name) || fs::is_regular_file(scenePath(name)));
}

std::vector<std::string> Resources::sceneNames() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir_ + "/scenes", ec))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

const nlohmann::json& Resources::sceneJson(const std::string& name) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return it->second;
    if (!isSafeName(name)) throw LoadError("\"" + name + "\" is not a scene name");
    return scenes_[name] = readJsonFile(scenePath(name));
}

bool Resources::prefabExists(const std::string& name) const {
    return isSafeName(name) && (prefabs_.count(name) || fs::is_regular_file(prefabPath(name)));
}

const nlohmann::json& Resources::prefabJson(const std::string& name) {
    if (auto it = prefabs_.find(name); it != prefabs_.end()) return it->second;
    if (!isSafeName(name)) throw LoadError("\"" + name + "\" is not a prefab name");
    return prefabs_[name] = readJsonFile(prefabPath(name));
}

namespace {
// Collects the texts given to "name", "prefab" and "childrenFile" keys anywhere in a JSON text, without
// building the document. Keys of components count too: more names than objects carry, never fewer.
class NameScan final : public nlohmann::json::json_sax_t {
public:
    std::vector<std::string> names, prefabs, files;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool string(string_t& v) override {
        if (key_ == "name")
            names.push_back(v);
        else if (key_ == "prefab")
            prefabs.push_back(v);
        else if (key_ == "childrenFile")
            files.push_back(v);
        return value();
    }
    bool start_object(std::size_t) override { return value(); }
    bool end_object() override { return value(); }
    bool start_array(std::size_t) override { return value(); }
    bool end_array() override { return value(); }
    bool key(string_t& k) override {
        key_ = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    bool value() {
        key_.clear();
        return true;
    }
    std::string key_;
};
}  // namespace

const Resources::Names& Resources::namesIn(const std::string& path) {
    if (auto it = names_.find(path); it != names_.end()) {
        // A file that leads back to itself: what it leads to cannot be told short of building it.
        static const Names anything{true, false, {}};
        return it->second.scanning ? anything : it->second;
    }
    Names& out = names_[path];  // map nodes do not move: `out` stays valid through the recursion
    out.scanning = true;
    out.names.insert("GameObject");  // the name of an object that is given none
    std::string text, why;
    NameScan scan;
    if (!readInputFile(path, text, why) || jsonTooDeepAt(text) != std::string::npos ||
        !nlohmann::json::sax_parse(text, &scan)) {
        out.any = true;
        out.scanning = false;
        return out;
    }
    out.names.insert(scan.names.begin(), scan.names.end());
    std::vector<std::string> inner;
    for (const std::string& p : scan.prefabs) {
        if (!isSafeName(p)) continue;  // such a prefab is a load error: nothing is built from it
        inner.push_back(prefabPath(p));
    }
    for (const std::string& f : scan.files)
        if (isSafeName(f)) inner.push_back(childrenFilePath(path, f));
    for (const std::string& p : inner) {
        const Names& more = namesIn(p);
        out.any = out.any || more.any;
        out.names.insert(more.names.begin(), more.names.end());
    }
    out.scanning = false;
    return out;
}

bool Resources::fileMayHoldName(const std::string& path, const std::string& name) {
    const Names& n = namesIn(path);
    return n.any || n.names.count(name) > 0;
}

void Resources::leaveParsedFilesAtExit() {
    static auto* left = new std::vector<std::map<std::string, nlohmann::json>>();
    left->push_back(std::move(scenes_));
    left->push_back(std::move(prefabs_));
    scenes_.clear();
    prefabs_.clear();
}

// Every resources/textures*.json adds its textures, so that each area of the game keeps its own
// list (textures_hud.json, textures_menu.json, ...). A name defined twice is an error.
std::vector<std::string> Resources::resourceFiles(const std::string& prefix) const {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir_ + "/resources", ec)) {
        const std::string f = e.path().filename().string();
        if (e.path().extension() == ".json" && f.rfind(prefix, 0) == 0) out.push_back(e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

void Resources::loadTextures() {
    texturesLoaded_ = true;
    for (const std::string& path : resourceFiles("textures")) {
        const nlohmann::json j = readJsonFile(path);
        if (!j.is_object()) throw LoadError(path + ": expected an object of textures");
        for (auto& [name, t] : j.items()) {
            Texture tex;
            tex.name = name;
            if (!t.is_object() || !t.contains("size") || !t["size"].is_array() || t["size"].size() != 2 ||
                !t["size"][0].is_number() || !t["size"][1].is_number())
                throw LoadError(path + ": at /" + name + ": a texture needs \"size\": [width, height]");
            if (textures_.count(name)) throw LoadError(path + ": at /" + name + ": texture defined twice");
            // Checked as doubles before any conversion: 1e85 does not fit an int, and a huge picture
            // would be painted into memory whole.
            const double w = t["size"][0].get<double>(), h = t["size"][1].get<double>();
            const auto usable = [](double v) { return v >= 1 && v <= kMaxTextureSize && v == std::trunc(v); };
            if (!usable(w) || !usable(h))
                throw LoadError(path + ": at /" + name +
                                "/size: width and height are whole numbers from 1 to " +
                                std::to_string(kMaxTextureSize));
            tex.width = static_cast<int>(w);
            tex.height = static_cast<int>(h);
            tex.draw = t.value("draw", nlohmann::json::object());
            textures_[name] = std::make_shared<const Texture>(std::move(tex));
        }
    }
}

void Resources::loadMaterials() {
    materialsLoaded_ = true;
    for (const std::string& path : resourceFiles("materials")) {
        const nlohmann::json j = readJsonFile(path);
        if (!j.is_object()) throw LoadError(path + ": expected an object of materials");
        for (auto& [name, m] : j.items()) {
            LoadContext ctx;
            ctx.file = path;
            ctx.place = {name};
            if (materials_.count(name)) ctx.fail("material defined twice");
            Material mat;
            FieldCodec<Material>::read(m, ctx, mat);
            mat.name = name;
            materials_[name] = std::make_shared<const Material>(std::move(mat));
        }
    }
}

TextureHandle Resources::texture(const std::string& name) {
    if (!texturesLoaded_) loadTextures();
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

std::shared_ptr<const Material> Resources::material(const std::string& name) {
    if (!materialsLoaded_) loadMaterials();
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second;
}

std::vector<std::string> Resources::textureNames() {
    if (!texturesLoaded_) loadTextures();
    std::vector<std::string> out;
    for (auto& [k, v] : textures_) out.push_back(k);
    return out;
}

}  // namespace br
