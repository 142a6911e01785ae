#pragma once
// Everything loaded by name from assets/: scenes (scenes/NAME.json), prefabs
// (resources/prefabs/NAME.json), textures (resources/textures*.json) and shared materials
// (resources/materials*.json). Files are read once and kept.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Render.h"

namespace br {

class Resources {
public:
    // The largest side of a texture, in design pixels (the page is 1280 x 800).
    static constexpr int kMaxTextureSize = 4096;

    explicit Resources(std::string assetsDir);

    const std::string& assetsDir() const { return dir_; }
    bool sceneExists(const std::string& name) const;
    std::vector<std::string> sceneNames() const;
    std::string scenePath(const std::string& name) const;
    // Parsed scene file; throws LoadError naming the file when it cannot be read or parsed.
    const nlohmann::json& sceneJson(const std::string& name);

    bool prefabExists(const std::string& name) const;
    std::string prefabPath(const std::string& name) const;
    const nlohmann::json& prefabJson(const std::string& name);
    // Hands the parsed files to a store that is never freed (for a process about to end).
    void leaveParsedFilesAtExit();

    // nullptr when there is no such texture (or material).
    TextureHandle texture(const std::string& name);
    std::shared_ptr<const Material> material(const std::string& name);
    std::vector<std::string> textureNames();

private:
    std::vector<std::string> resourceFiles(const std::string& prefix) const;
    void loadTextures();
    void loadMaterials();
    static bool safeName(const std::string& name);
    std::string dir_;
    std::map<std::string, nlohmann::json> scenes_, prefabs_;
    std::map<std::string, TextureHandle> textures_;
    std::map<std::string, std::shared_ptr<const Material>> materials_;
    bool texturesLoaded_ = false, materialsLoaded_ = false;
};

// Reads and parses a JSON file; throws LoadError("FILE: ...") with the line and column of a
// syntax error.
nlohmann::json readJsonFile(const std::string& path);

}  // namespace br
