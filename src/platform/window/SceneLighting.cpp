/*
 * Reads a scene's environment object into a SceneLighting that starts out with the defaults. Each
 * value already there is mostly passed as the fallback for its key, and anything but an object
 * returns the defaults untouched. The order matters: skyHorizon and sunIntensity are read before
 * the fogColor and lights that fall back on them.
 */
#include "platform/window/SceneLighting.h"

#include <cmath>

#include "platform/content/picture/TexturePainter.h"

namespace br {

namespace {

glm::vec3 colour(const nlohmann::json& env, const char* key, glm::vec3 fallback) {
    return glm::vec3(recipeColour(env, key, glm::vec4(fallback, 1.0f)));
}

}  // namespace

SceneLighting readSceneLighting(const nlohmann::json& env) {
    SceneLighting l;
    if (!env.is_object()) return l;
    if (env.contains("sunDirection") && env["sunDirection"].is_array() && env["sunDirection"].size() == 3) {
        glm::vec3 d;
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            const auto& v = env["sunDirection"][static_cast<size_t>(i)];
            ok = ok && v.is_number() && std::fabs(v.get<double>()) <= 1e9;  // a float can hold it
            if (ok) d[i] = v.get<float>();
        }
        // A vector near zero has no direction and normalizing it would divide by almost nothing,
        // so the default stays.
        if (ok && glm::length(d) > 1e-4f) l.sunDirection = glm::normalize(d);
    }
    l.sunColor = colour(env, "sunColor", l.sunColor);
    l.sunIntensity = std::max(0.0f, recipeNumber(env, "sunIntensity", l.sunIntensity));
    l.ambient = colour(env, "ambient", l.ambient);
    l.groundAmbient = colour(env, "groundAmbient", l.groundAmbient);
    l.skyTop = colour(env, "skyTop", l.skyTop);
    l.skyHorizon = colour(env, "skyHorizon", l.skyHorizon);
    l.fogColor = colour(env, "fogColor", l.skyHorizon);
    l.fogDensity = std::max(0.0f, recipeNumber(env, "fogDensity", l.fogDensity));
    l.fogStart = std::max(0.0f, recipeNumber(env, "fogStart", 0.0f));
    l.fogEnd = std::max(0.0f, recipeNumber(env, "fogEnd", 0.0f));
    l.shadows = recipeFlag(env, "shadows", l.shadows);
    // Held to 5 .. 500: a value of 1000 becomes 500.
    l.shadowDistance = std::clamp(recipeNumber(env, "shadowDistance", l.shadowDistance), 5.0f, 500.0f);
    // Without a key, a sunIntensity of 0.5 turns the lights on and 0.6 leaves them off.
    l.lights = recipeFlag(env, "lights", l.sunIntensity < 0.6f);
    return l;
}

}  // namespace br
