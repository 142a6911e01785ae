#pragma once
// GLSL sources of the renderer (OpenGL 3.3 core).
namespace br::shaders {

// Attribute locations shared by the scene shaders: per vertex, then per instance.
enum Attribute : unsigned {
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kVertexColour = 3,
    kModel0 = 4,   // 4..7: model matrix columns
    kNormal0 = 8,  // 8..10: normal matrix columns
    kMaterialColour = 11,
    kParams = 12,  // x: unlit, y: emission, z: textured
};

extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
extern const char* const kLightVertex;
extern const char* const kLightFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;

}  // namespace br::shaders
