#pragma once
// The light, fog and sky of a scene, read from the scene file's "environment" object:
//
//   sunDirection  [x, y, z]  the way the sunlight travels (from the sun toward the ground)
//   sunColor      colour     colour of direct sunlight                   default #FFF1DC
//   sunIntensity  number     multiplier of the sunlight                  default 1.0
//   ambient       colour     light from the sky on surfaces facing up    default #A9C3DD
//   groundAmbient colour     bounce light on surfaces facing down        default #8A8E78
//   fogColor      colour     colour things fade to with distance         default skyHorizon
//   fogDensity    number     exponential-squared fog per metre           default 0.0045
//   fogStart, fogEnd  numbers  linear fog between these distances (used instead of the density
//                            when fogEnd is given)
//   skyTop        colour     sky straight up                             default #5FA8E0
//   skyHorizon    colour     sky at the horizon                          default #CFE8F5
//   shadows       bool       sun shadows on or off                       default true
//   shadowDistance number    metres from the camera that get shadows     default 70
//   lights        bool       street lamps and the bus's headlights light the ground
//                            default: on when sunIntensity is under 0.6 (night)
//
// Colours are "#RRGGBB" or [r, g, b] in sRGB. Missing or malformed keys keep their defaults.
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace br {

struct SceneLighting {
    glm::vec3 sunDirection = glm::normalize(glm::vec3(0.45f, -0.8f, 0.38f));
    glm::vec3 sunColor{1.0f, 0.945f, 0.863f};
    float sunIntensity = 1.0f;
    glm::vec3 ambient{0.663f, 0.765f, 0.867f};
    glm::vec3 groundAmbient{0.541f, 0.557f, 0.471f};
    glm::vec3 fogColor{0.812f, 0.910f, 0.961f};
    float fogDensity = 0.0045f;
    float fogStart = 0.0f, fogEnd = 0.0f;  // linear fog when fogEnd > fogStart
    glm::vec3 skyTop{0.373f, 0.659f, 0.878f};
    glm::vec3 skyHorizon{0.812f, 0.910f, 0.961f};
    bool shadows = true;
    float shadowDistance = 70.0f;
    bool lights = false;
};

SceneLighting readSceneLighting(const nlohmann::json& environment);

}  // namespace br
