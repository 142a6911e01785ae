#include "platform/window/Shaders.h"

namespace br::shaders {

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
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vAlbedo;     // linear rgb, alpha
out vec4 vParams;
out vec4 vShadowPos;
vec3 toLinear(vec3 c) { return pow(c, vec3(2.2)); }
void main() {
    vec4 world = iModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(iNormal * aNormal);
    vUv = aUv;
    // Paint modes: 0 fixed colour, 1 tinted by the material, 2 fixed and glowing.
    vec3 base = aColour.w > 0.5 && aColour.w < 1.5 ? aColour.rgb * iColour.rgb : aColour.rgb;
    vAlbedo = vec4(toLinear(base), iColour.a);
    vParams = iParams;
    if (aColour.w > 1.5) vParams.x = 1.0;
    vShadowPos = uShadow * world;
    gl_Position = uViewProj * world;
}
)";

const char* const kSceneFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vAlbedo;
in vec4 vParams;
in vec4 vShadowPos;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uSunDir;       // the way light travels
uniform vec3 uSunColour;    // linear, intensity applied
uniform vec3 uAmbient;      // linear
uniform vec3 uGroundAmbient;
uniform vec3 uFogColour;    // linear
uniform vec4 uFog;          // x density, y start, z end, w linear?1:0
uniform vec3 uEye;
uniform float uShadowsOn;
uniform vec2 uShadowTexel;
out vec4 fragColour;

float sunShadow(vec3 n) {
    if (uShadowsOn < 0.5) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = 1.0 - max(dot(n, -uSunDir), 0.0);
    float bias = 0.0006 + 0.0025 * slope;
    float s = 0.0;
    // Four bilinear comparisons (16 texels) give a soft edge.
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.75, -0.75) * uShadowTexel, p.z - bias));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.75, -0.75) * uShadowTexel, p.z - bias));
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.75, 0.75) * uShadowTexel, p.z - bias));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.75, 0.75) * uShadowTexel, p.z - bias));
    return s * 0.25;
}

void main() {
    vec4 albedo = vAlbedo;
    if (vParams.z > 0.5) {
        vec4 t = texture(uTexture, vUv);
        if (t.a < 0.5) discard;
        albedo.rgb *= t.rgb;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 colour;
    if (vParams.x > 0.5) {
        colour = albedo.rgb * 1.1;
    } else {
        float ndl = max(dot(n, -uSunDir), 0.0);
        vec3 ambient = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
        colour = albedo.rgb * (ambient * 0.62 + uSunColour * ndl * sunShadow(n));
        colour += albedo.rgb * vParams.y;
    }
    float dist = length(vWorld - uEye);
    float fog = uFog.w > 0.5 ? clamp((dist - uFog.y) / max(uFog.z - uFog.y, 0.001), 0.0, 1.0)
                             : 1.0 - exp(-(uFog.x * dist) * (uFog.x * dist));
    colour = mix(colour, uFogColour, fog);
    fragColour = vec4(pow(max(colour, vec3(0.0)), vec3(1.0 / 2.2)), albedo.a);
}
)";

const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 iModel;
uniform mat4 uLight;
void main() { gl_Position = uLight * iModel * vec4(aPos, 1.0); }
)";

const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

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

const char* const kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;     // pixels, origin top left
layout(location = 1) in vec2 aUv;      // texture uv, or the offset from the shape's centre in pixels
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec4 aShape;   // half width, half height, corner radius, edge softness (<0: textured)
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
