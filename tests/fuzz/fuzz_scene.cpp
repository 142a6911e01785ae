// The scene and prefab loader (and through it every field codec) on an arbitrary file, loaded the way the
// game loads them: as a scene by name, and as a prefab placed into it. A bad file must be one load error.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "platform/core/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto assets = brfuzz::freshAssets("scene");
    brfuzz::writeFile(assets / "scenes" / "Fuzz.json", data, size);
    brfuzz::writeFile(assets / "resources" / "prefabs" / "Fuzz.json", data, size);
    // A known-good scene to place the prefab into when the input is no scene.
    brfuzz::writeFile(assets / "scenes" / "Empty.json", std::string(R"({"objects": []})"));

    auto engine = brfuzz::engineOn(assets);
    if (!engine->loadSceneNow("Fuzz")) engine->loadSceneNow("Empty");
    engine->instantiate("Fuzz", glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr);
    return 0;
}
