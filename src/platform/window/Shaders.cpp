/*
 * Five vertex and fragment pairs, kept as GLSL text for the renderer to compile. The shadow pair
 * leaves only depth, which the scene fragment shader compares against, and the light pair paints
 * the map that the same shader adds under LIGHTS. Scene and sky colours are worked in linear light
 * and encoded at the very end, whereas sprite colours pass through unencoded. Input locations have
 * to match the attribute setup in C++, and the names passed between the two stages of a pair have
 * to agree.
 */
#include "platform/window/Shaders.h"

namespace br::shaders {

// The scene's shaders are built in variants: the renderer puts "#define" lines for the features a
// draw needs after the version line (ALPHA_CUT: textured, texels under half alpha cut out;
// SHADOWS, SOFT_SHADOWS; LIGHTS: the light map of lamps and headlights; FOG_LINEAR). A draw pays
// only for what it uses, and a shader without discard lets the driver test depth before shading.
// Light is worked in a gamma of 2 (a square and a square root) rather than 2.2: the same look for
// far less work per pixel. Everything per face (sun, ambient, shadow bias) is worked per vertex.
const char* const kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
layout(location = 4) in mat4 iModel;
layout(location = 8) in mat3 iNormal;
layout(location = 11) in vec4 iColour;
layout(location = 12) in vec4 iParams;
uniform mat4 uViewProj;
uniform mat4 uShadow;
uniform vec3 uSunDir;       // the way light travels
uniform vec3 uSunColour;    // linear, intensity applied
uniform vec3 uAmbient;      // linear
uniform vec3 uGroundAmbient;
out vec3 vWorld;
out vec3 vAmbientLit;       // ambient and glow, linear
out vec3 vSunLit;           // direct sunlight before the shadow
out vec4 vAlbedo;           // linear rgb for the light map (black when unlit), alpha
#ifdef ALPHA_CUT
out vec2 vUv;
#endif
#ifdef SHADOWS
out vec3 vShadowPos;        // map uv and depth, bias applied
#endif
void main() {
    vec4 world = iModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vec3 n = normalize(iNormal * aNormal);
    // Paint modes: 0 fixed colour, 1 tinted by the material, 2 fixed and glowing.
    vec3 base = aColour.w > 0.5 && aColour.w < 1.5 ? aColour.rgb * iColour.rgb : aColour.rgb;
    vec3 albedo = base * base;
    bool unlit = iParams.x > 0.5 || aColour.w > 1.5;
    float ndl = max(dot(n, -uSunDir), 0.0);
    vec3 ambient = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
    vAmbientLit = unlit ? albedo * 1.21 : albedo * (ambient * 0.62 + vec3(iParams.y));
    vSunLit = unlit ? vec3(0.0) : albedo * uSunColour * ndl;
    // Light from the ground's light map reaches up a few metres, most on faces turned up.
    float reach = clamp(1.3 - world.y * 0.22, 0.0, 1.0) * (0.55 + 0.45 * max(n.y, 0.0));
    vAlbedo = vec4(unlit ? vec3(0.0) : albedo * reach, iColour.a);
#ifdef ALPHA_CUT
    vUv = aUv;
#endif
#ifdef SHADOWS
    vec3 s = (uShadow * world).xyz * 0.5 + 0.5;
    s.z -= 0.0006 + 0.0025 * (1.0 - ndl);
    vShadowPos = s;
#endif
    gl_Position = uViewProj * world;
}
)";

const char* const kSceneFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vAmbientLit;
in vec3 vSunLit;
in vec4 vAlbedo;
#ifdef ALPHA_CUT
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef SHADOWS
in vec3 vShadowPos;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
#endif
#ifdef LIGHTS
uniform sampler2D uLightMap;
uniform vec4 uLightRect;    // xy: world x, z of the map's corner; zw: 1 / its size in metres
#endif
uniform vec3 uFogColour;    // linear
uniform vec2 uFog;          // linear: scale and offset of the distance; else x: density
uniform vec3 uEye;
out vec4 fragColour;

float sunShadow() {
#ifdef SHADOWS
    vec3 p = vShadowPos;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#ifdef SOFT_SHADOWS
    // Four bilinear comparisons (16 texels) give a softer edge.
    float s = texture(uShadowMap, vec3(p.xy + vec2(-0.75, -0.75) * uShadowTexel, p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.75, -0.75) * uShadowTexel, p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.75, 0.75) * uShadowTexel, p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.75, 0.75) * uShadowTexel, p.z));
    return s * 0.25;
#else
    return texture(uShadowMap, p);
#endif
#else
    return 1.0;
#endif
}

void main() {
    vec3 colour = vAmbientLit + vSunLit * sunShadow();
#ifdef LIGHTS
    vec2 q = (vWorld.xz - uLightRect.xy) * uLightRect.zw;
    // The map holds half the light so that two pools overlapping can reach twice one lamp.
    colour += vAlbedo.rgb * texture(uLightMap, q).rgb * 2.0;
#endif
#ifdef ALPHA_CUT
    vec4 t = texture(uTexture, vUv);
    if (t.a < 0.5) discard;
    colour *= t.rgb;
#endif
    float dist = length(vWorld - uEye);
#ifdef FOG_LINEAR
    float fog = clamp(dist * uFog.x + uFog.y, 0.0, 1.0);
#else
    float d = uFog.x * dist;
    float fog = 1.0 - exp(-d * d);
#endif
    colour = mix(colour, uFogColour, fog);
    fragColour = vec4(sqrt(max(colour, vec3(0.0))), vAlbedo.a);
}
)";

// The light map: pools of the street lamps and cones of the headlights, drawn from above into a
// small texture with additive blending; the scene shader reads it by world x and z.
const char* const kLightVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;     // light map clip space
layout(location = 1) in vec2 aLocal;   // metres in the light's frame: along, across
layout(location = 2) in vec4 aShape;   // x: 0 pool, 1 cone; y: reach; z, w: cone half widths near, far
layout(location = 3) in vec3 aColour;
out vec2 vLocal;
out vec4 vShape;
out vec3 vColour;
void main() {
    vLocal = aLocal;
    vShape = aShape;
    vColour = aColour;
    gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

// Brightness falls to zero at the rim of a pool and at the sides and both ends of a cone, so no
// quad edge shows once lights are added together. Half way out, a pool gives (1 - 0.25) squared,
// about 0.56; half way along its axis, a cone gives 0.5. The reach divides in both branches, so it
// has to be above zero. The name half_ has its underscore because half is a reserved word in GLSL.
const char* const kLightFragment = R"(#version 330 core
in vec2 vLocal;
in vec4 vShape;
in vec3 vColour;
out vec4 fragColour;
void main() {
    float k;
    if (vShape.x < 0.5) {
        float r = length(vLocal) / vShape.y;
        k = max(1.0 - r * r, 0.0);
        k *= k;
    } else {
        float t = clamp(vLocal.x / vShape.y, 0.0, 1.0);
        float half_ = mix(vShape.z, vShape.w, t);
        float side = clamp(1.0 - abs(vLocal.y) / half_, 0.0, 1.0);
        k = smoothstep(0.0, 0.6, side) * (1.0 - t) * smoothstep(0.0, 0.08, t);
        k *= vLocal.x >= 0.0 ? 1.0 : 0.0;
    }
    fragColour = vec4(vColour * k, 1.0);
}
)";

// Position and model matrix sit at the same locations as in the scene shader, so the same vertex
// and instance layout serves both. uLight has to be the matrix the scene shader gets as uShadow,
// or the depths compared there would belong to other points. No texture is read, so a cut-out
// surface casts the shadow of its whole triangles.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 iModel;
uniform mat4 uLight;
void main() { gl_Position = uLight * iModel * vec4(aPos, 1.0); }
)";

// Depth is written without any help from the shader, so there is nothing to output.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// No vertex attributes are read: vertex numbers 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3),
// one triangle that covers the whole window. Its depth lies on the far plane, so over a depth
// buffer cleared to 1 it needs a less-or-equal test to appear where no mesh was drawn.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray runs from the pixel's point on the near plane to the one on the far plane, each
// divided by w after the inverse projection. Both gradients start from uHorizon at height 0, so
// they meet without a seam; the lower one is all fog colour from a ray height of about -0.17 down.
// The two powers make a small sun disc and a wide glow: 5 degrees from the sun, the first has
// dropped to about 3 percent while the second still has about 91.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;       // linear
uniform vec3 uHorizon;   // linear
uniform vec3 uFogColour; // linear
uniform vec3 uSunDir;
uniform vec3 uSunColour;
out vec4 fragColour;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 ray = normalize(b.xyz / b.w - a.xyz / a.w);
    float h = ray.y;
    vec3 sky = mix(uHorizon, uTop, pow(clamp(h, 0.0, 1.0), 0.55));
    // Below the horizon the haze of the fog, so the far ground melts into it.
    sky = h < 0.0 ? mix(uHorizon, uFogColour, clamp(-h * 6.0, 0.0, 1.0)) : sky;
    float sun = max(dot(ray, -uSunDir), 0.0);
    sky += uSunColour * (pow(sun, 900.0) * 2.0 + pow(sun, 24.0) * 0.12);
    fragColour = vec4(pow(sky, vec3(1.0 / 2.2)), 1.0);
}
)";

// Pixels become clip space with y turned over: on a 1280 x 800 screen, (320, 200) goes to (-0.5,
// 0.5). The shape is the same at all corners of a quad, so interpolation leaves it unchanged.
const char* const kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;     // pixels, origin top left
layout(location = 1) in vec2 aUv;      // texture uv, or the offset from the shape's centre in pixels
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec4 aShape;   // half width, half height, corner radius, edge softness (<0: textured,
                                       // z 1 for coverage in red)
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
out vec4 vShape;
void main() {
    vUv = aUv;
    vColour = aColour;
    vShape = aShape;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Both branches output premultiplied colour, which the batch's blend function expects. A texel is
// divided by its alpha before tinting so that the limit of 1 applies to the straight colour: red
// 0.25 at alpha 0.5 is 0.5, doubled to 1, then stored as 0.5. For shapes, d is the signed distance
// to the rounded outline, negative inside. With half sizes 50 and 20 and radius 10, the point (50,
// 0) gives q = (10, -10) and d = 0, hence half coverage. The edge fades over the softness in
// pixels, at least one, half of it on each side.
const char* const kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
in vec4 vShape;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
    if (vShape.w < 0.0) {
        // Premultiplied texel; the colour multiplies the straight colour (values above 1 brighten:
        // the classic tint scale doubles), alpha clamped.
        vec4 t = texture(uTexture, vUv);
        if (vShape.z > 0.5) t = vec4(t.r);  // a glyph: coverage in red, white
        vec3 rgb = t.a > 0.0 ? t.rgb / t.a : vec3(0.0);
        float a = clamp(t.a * vColour.a, 0.0, 1.0);
        fragColour = vec4(min(rgb * vColour.rgb, vec3(1.0)) * a, a);
    } else {
        vec2 q = abs(vUv) - vShape.xy + vec2(vShape.z);
        float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - vShape.z;
        float cov = clamp(0.5 - d / max(vShape.w, 1.0), 0.0, 1.0);
        float a = vColour.a * cov;
        fragColour = vec4(vColour.rgb * a, a);
    }
}
)";

}  // namespace br::shaders
