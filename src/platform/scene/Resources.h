#pragma once
// Everything loaded by name from assets/: scenes (scenes/NAME.json), prefabs
// (resources/prefabs/NAME.json), textures (resources/textures*.json) and shared materials
// (resources/materials*.json). Files are read once and kept.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/Render.h"

namespace br {

class Resources {
public:
    // The largest side of a texture, in design pixels (the page is 1280 x 800).
    static constexpr int kMaxTextureSize = 4096;

    explicit Resources(std::string assetsDir);

    const std::string& assetsDir() const { return dir_; }
    // Names of scenes, prefabs and other files named in data: they never walk out of their folder.
    static bool isSafeName(const std::string& name);
    bool sceneExists(const std::string& name) const;
    std::vector<std::string> sceneNames() const;
    std::string scenePath(const std::string& name) const;
    // Parsed scene file; throws LoadError naming the file when it cannot be read or parsed.
    const nlohmann::json& sceneJson(const std::string& name);

    // The children file "NAME.json" named in scene data of `file`: in the folder beside it named as it
    // without ".json" (scenes/MainLevel/Level3.json for scenes/MainLevel.json).
    static std::string childrenFilePath(const std::string& file, const std::string& name);

    bool prefabExists(const std::string& name) const;
    std::string prefabPath(const std::string& name) const;
    const nlohmann::json& prefabJson(const std::string& name);
    // Hands the parsed files to a store that is never freed (for a process about to end).
    void leaveParsedFilesAtExit();

    // False only when no object built from the scene-data file at `path` (its prefabs and children
    // files included) can be named `name`. Read once without building anything; a file that cannot
    // be read may hold any name.
    bool fileMayHoldName(const std::string& path, const std::string& name);

    // nullptr when there is no such texture (or material).
    TextureHandle texture(const std::string& name);
    std::shared_ptr<const Material> material(const std::string& name);
    std::vector<std::string> textureNames();

private:
    std::vector<std::string> resourceFiles(const std::string& prefix) const;
    void loadTextures();
    void loadMaterials();
    std::string dir_;
    std::map<std::string, nlohmann::json> scenes_, prefabs_;
    struct Names {
        bool any = false;  // the file could not be read: it may hold anything
        bool scanning = false;
        std::unordered_set<std::string> names;
    };
    const Names& namesIn(const std::string& path);
    std::map<std::string, Names> names_;
    std::map<std::string, TextureHandle> textures_;
    std::map<std::string, std::shared_ptr<const Material>> materials_;
    bool texturesLoaded_ = false, materialsLoaded_ = false;
};

// Reads and parses a JSON file; throws LoadError("FILE: ...") with the line and column of a
// syntax error.
nlohmann::json readJsonFile(const std::string& path);

}  // namespace br
