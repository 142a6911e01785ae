/*
 * Draws a scene's meshes, shadows, ground lights and sky into the window with OpenGL. render()
 * works out the camera, collect() sorts the mesh renderers into instanced groups, and
 * drawCollected() uploads them and runs the passes: shadow map, light map, opaque meshes, sky,
 * see-through meshes, then the copy into the window. rehearse() feeds the same passes with made-up
 * instances. The group lists, the instance buffer and the frame's uniforms are shared by these
 * steps, so collecting, uploading and drawing must follow in that order, with the OpenGL context
 * current.
 */
#include "platform/window/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Engine.h"
#include "platform/window/CameraMath.h"
#include "platform/window/GpuTextureCache.h"
#include "platform/window/Shaders.h"

namespace br {

namespace {

// The sky works in a gamma of 2.2.
glm::vec3 toLinear(glm::vec3 c) {
    return glm::pow(glm::max(c, glm::vec3(0.0f)), glm::vec3(2.2f));
}

// The scene shaders work in a gamma of 2.
glm::vec3 toLinear2(glm::vec3 c) {
    // Squaring would turn a negative channel positive, -0.5 into 0.25, so it is cut to 0 first.
    c = glm::max(c, glm::vec3(0.0f));
    return c * c;
}

// `source` with "#define" lines for the variant's features after its version line.
std::string withDefines(const char* source, const std::string& defines) {
    std::string s = source;
    // GLSL accepts no code ahead of #version, so the defines go after the first line; a source
    // without a line break gets them at its end.
    const size_t eol = s.find('\n');
    s.insert(eol == std::string::npos ? s.size() : eol + 1, defines);
    return s;
}

// Gives a scene target (made on first use) a colour and a depth buffer of w x h, multisampled when
// samples > 0; false when the driver cannot draw into it.
bool sizeTarget(GLuint& fbo, GLuint& colour, GLuint& depth, int samples, int w, int h) {
    // The names are made once; later calls give the same renderbuffers new storage. The caller
    // owns all three, even when the result is false.
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glGenRenderbuffers(1, &depth);
    }
    auto storage = [&](GLuint rb, GLenum format) {
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (samples > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    };
    // RGB8 like the window's framebuffer: WebGL blits only between matching formats.
    storage(colour, GL_RGB8);
    storage(depth, GL_DEPTH_COMPONENT24);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

}  // namespace

SceneRenderer::SceneRenderer(GpuTextureCache& textures, int samples, bool softShadows)
    : textures_(textures), softShadows_(softShadows) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A request above the driver's limit is lowered to it, 8 to 4 where the limit is 4. One sample
    // smooths nothing, so it becomes 0, which means drawing without the multisampled target.
    samples_ = std::clamp(samples, 0, static_cast<int>(maxSamples));
    if (samples_ == 1) samples_ = 0;
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &emptyVao_);
}

bool SceneRenderer::buildShaders() {
    if (!built_) {
        // Set before building, so that a failure is not retried each frame: error_ stays filled,
        // this method keeps answering false and render() draws nothing.
        built_ = true;
        std::string e;
        // The variant of a scene in the sun with the default sky (the menu's) is built with the
        // others: it must work, and the first frame of the menu then does not wait for it.
        if (!sceneProgram(firstVariant()))
            ;  // error_ tells why
        else if (!shadow_.build(shaders::kShadowVertex, shaders::kShadowFragment, e))
            error_ = "shadow shader: " + e;
        else if (!sky_.build(shaders::kSkyVertex, shaders::kSkyFragment, e))
            error_ = "sky shader: " + e;
        else if (!light_.build(shaders::kLightVertex, shaders::kLightFragment, e))
            error_ = "light shader: " + e;
    }
    return error_.empty();
}

bool SceneRenderer::buildAllVariants(std::string& error) {
    for (unsigned v = 0; v < kVariants; ++v)
        if (!sceneProgram(v)) {
            error = "variant " + std::to_string(v) + " does not build";
            return false;
        }
    return true;
}

GlShader* SceneRenderer::sceneProgram(unsigned variant) {
    variant &= kVariants - 1;
    if (scene_[variant]) return scene_[variant].get();
    if (failed_[variant]) return nullptr;
    // One define per set bit: kShadows with kLights gives SHADOWS and LIGHTS. The same lines go
    // into the vertex and the fragment source.
    std::string defines;
    if (variant & kAlphaCut) defines += "#define ALPHA_CUT\n";
    if (variant & kShadows) defines += "#define SHADOWS\n";
    if (variant & kSoftShadows) defines += "#define SOFT_SHADOWS\n";
    if (variant & kLights) defines += "#define LIGHTS\n";
    if (variant & kFogLinear) defines += "#define FOG_LINEAR\n";
    auto program = std::make_unique<GlShader>();
    std::string e;
    if (!program->build(withDefines(shaders::kSceneVertex, defines).c_str(),
                        withDefines(shaders::kSceneFragment, defines).c_str(), e)) {
        // The first variant built must work; a driver that refuses another one only loses the
        // meshes that need it, once said.
        if (variant == firstVariant())
            error_ = "scene shader: " + e;
        else if (!failed_[variant])
            log("scene shader variant " + std::to_string(variant) + " unavailable: " + e);
        // Remembered so that a refused variant is compiled and reported once; later calls return
        // null at once and drawGroups() skips its groups.
        failed_[variant] = true;
        return nullptr;
    }
    scene_[variant] = std::move(program);
    return scene_[variant].get();
}

SceneRenderer::~SceneRenderer() {
    // These objects are made on first use and may still be 0; the last two come from the
    // constructor. The OpenGL context must still be current here.
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colourRb_) glDeleteRenderbuffers(1, &colourRb_);
    if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    if (scaledFbo_) glDeleteFramebuffers(1, &scaledFbo_);
    if (scaledColourRb_) glDeleteRenderbuffers(1, &scaledColourRb_);
    if (scaledDepthRb_) glDeleteRenderbuffers(1, &scaledDepthRb_);
    releaseShadowMap();
    if (lightFbo_) glDeleteFramebuffers(1, &lightFbo_);
    if (lightTex_) glDeleteTextures(1, &lightTex_);
    if (lightVbo_) glDeleteBuffers(1, &lightVbo_);
    if (lightVao_) glDeleteVertexArrays(1, &lightVao_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &emptyVao_);
}

bool SceneRenderer::ready(std::string& error) {
    buildShaders();
    error = error_;
    return error_.empty();
}

void SceneRenderer::ensureTarget(int w, int h) {
    if (samples_ == 0 || (fbo_ && w == targetW_ && h == targetH_)) return;
    if (!sizeTarget(fbo_, colourRb_, depthRb_, samples_, w, h)) {
        log("multisampled framebuffer unavailable: drawing without anti-aliasing");
        samples_ = 0;
    }
    targetW_ = w;
    targetH_ = h;
}

void SceneRenderer::ensureShadowMap() {
    if (shadowFbo_) return;
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // 16 bits over the map's depth (under 300 m) are steps of a few millimetres, far finer than the
    // bias; half the memory of 24-bit depth, which software drivers keep in 32 bits.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    useLinearClampSampling();
    // A lookup compares a depth with the stored one and passes where it is less or equal. With
    // linear sampling the driver may blend the results of neighbouring texels, which softens the
    // shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);  // ES has no glDrawBuffer
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::releaseShadowMap() {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
}

// Files each active mesh renderer under up to two groups: one in opaque_ or transparent_ when it
// is visible, and one in casters_ when its shadow matters. Visible groups share mesh, texture and
// mirroring, so forty equal trees become one instanced draw. Groups hold plain pointers to meshes,
// which must stay valid until drawCollected() has run.
void SceneRenderer::collect(const Engine& engine, const glm::mat4& viewProj, const glm::vec3& eye,
                            float pixelsPerRadian, const SceneLighting& light, const glm::vec3& shadowCentre,
                            float shadowRadius, RenderStats& stats) {
    for (auto* g : {&opaque_, &transparent_, &casters_}) g->clear();
    opaqueIndex_.clear();
    transparentIndex_.clear();
    shadowIndex_.clear();
    groundLights_.clear();
    const Frustum frustum = frustumOf(viewProj);
    auto add = [](std::vector<Group>& list, GroupIndex& index, const GroupKey& key, const Instance& inst,
                  float dist) {
        // The index maps a key to a position in the list, which holds until the lists are sorted
        // at the end of collect().
        auto it = index.find(key);
        if (it == index.end()) {
            it = index.emplace(key, list.size()).first;
            list.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), {}, 0, dist});
        }
        Group& g = list[it->second];
        g.instances.push_back(inst);
        g.nearest = std::min(g.nearest, dist);
    };
    // In scene order, as the objects were laid out.
    for (MeshRenderer* mr : engine.activeComponents<MeshRenderer>()) {
        if (!mr->enabled || mr->mesh.is_null()) continue;
        const GpuMesh* mesh = meshes_.meshFor(*mr);
        if (!mesh || mesh->indexCount == 0) continue;
        const glm::mat4 model = mr->gameObject().transform().localToWorld();
        const glm::vec3 c = glm::vec3(model * glm::vec4(mesh->centre, 1.0f));
        const glm::mat3 axes(model);
        // The lengths of the matrix columns are the axis scales, and the largest makes the sphere
        // enclose a stretched mesh: radius 3 scaled by (1, 2, 1) gives 6.
        const float r =
            mesh->radius * std::sqrt(std::max({glm::dot(axes[0], axes[0]), glm::dot(axes[1], axes[1]),
                                               glm::dot(axes[2], axes[2])}));
        const float dist = glm::length(c - eye);
        // Swapped after the bounds are taken from the detailed mesh. The group key then holds the
        // far mesh, so near and far copies are drawn in separate groups.
        if (mesh->far && dist > kFarDetail) mesh = mesh->far;
        if (light.lights && mesh->lamp) {
            // Added ahead of the culling, since a lamp out of view may still light ground in view.
            // Taking the ground at height 0, a head 5 m up lights 8.5 m around it.
            const glm::vec3 head = glm::vec3(model * glm::vec4(mesh->lampHead, 1.0f));
            groundLights_.push_back({{head.x, head.z}, {0, 1}, std::max(head.y, 1.0f) * 1.7f, false});
        }
        // Lost in the fog, or smaller than a pixel: not drawn (it may still cast a shadow).
        const bool seen = dist - r < fogCull_ && r * pixelsPerRadian > 0.6f * dist;
        const bool visible = seen && frustum.sphereVisible(c, r);
        // Tested against the sphere the shadow map covers and not the view frustum: something
        // behind the camera can throw its shadow into view.
        const bool casts =
            light.shadows && mr->castShadows && glm::length(c - shadowCentre) < shadowRadius + r;
        if (!visible && !casts) {
            ++stats.culled;
            continue;
        }
        Instance inst;
        std::memcpy(inst.model, glm::value_ptr(model), sizeof inst.model);
        const glm::mat3 nm = normalMatrix(axes);
        for (int col = 0; col < 3; ++col) {
            inst.normal[col * 4 + 0] = nm[col].x;
            inst.normal[col * 4 + 1] = nm[col].y;
            inst.normal[col * 4 + 2] = nm[col].z;
            inst.normal[col * 4 + 3] = 0;
        }
        const Material& mat = mr->material;
        std::memcpy(inst.colour, glm::value_ptr(mat.color), sizeof inst.colour);
        const GLuint tex = mat.mainTexture ? textures_.sceneTexture(mat.mainTexture) : 0;
        inst.params[0] = mat.unlit ? 1.0f : 0.0f;
        inst.params[1] = mat.emission;
        inst.params[2] = tex ? 1.0f : 0.0f;
        inst.params[3] = 0;
        // A negative determinant means the transform mirrors the mesh and reverses its triangles'
        // winding. drawGroups() flips the front face for such groups; otherwise culling would
        // remove their outer sides.
        const bool mirrored = glm::dot(glm::cross(axes[0], axes[1]), axes[2]) < 0;
        const GroupKey key{mesh, tex, mirrored};
        if (visible) {
            if (mat.color.a < 0.99f)
                add(transparent_, transparentIndex_, key, inst, dist);
            else
                add(opaque_, opaqueIndex_, key, inst, dist);
        } else {
            ++stats.culled;
        }
        // Texture and mirroring are left out of the key because the shadow pass uses neither, so
        // more casters share a draw. Surfaces of alpha 0.3 or less throw no shadow.
        if (casts && mat.color.a > 0.3f) add(casters_, shadowIndex_, {mesh, 0, false}, inst, dist);
    }
    // Nearest first, so that the depth test spares the shading of what is hidden; see-through
    // surfaces farthest first, so that they blend over one another.
    std::sort(opaque_.begin(), opaque_.end(),
              [](const Group& a, const Group& b) { return a.nearest < b.nearest; });
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Group& a, const Group& b) { return a.nearest > b.nearest; });
    if (light.lights) addHeadlights(engine);
}

// Adds two cones to groundLights_ for the object tagged Player, placed by the extent of its
// meshes. It runs after collect() has cleared that list, and adds nothing when the object is
// missing, inactive, without meshes or pointing straight up or down.
void SceneRenderer::addHeadlights(const Engine& engine) {
    // The search walks the whole scene: done again only when what is live has changed (tags are
    // given with the objects).
    const GameObject* bus = player_.object.get();
    // Searched again for another engine, a changed structure, or a bus found earlier that is gone.
    // A search without result is remembered too and not repeated until one of the first two
    // changes.
    if (player_.engine != &engine || player_.version != engine.structureVersion() ||
        (!bus && player_.found)) {
        bus = engine.findWithTag("Player");
        player_ = {&engine, engine.structureVersion(), const_cast<GameObject*>(bus), bus != nullptr};
    }
    if (!bus || !bus->activeInHierarchy()) return;
    // The front and width of the bus from its meshes, in its own frame.
    const glm::mat4 world = bus->transform().localToWorld();
    // Measuring in the bus's own frame takes out its position and heading, so the largest z is its
    // front and the largest |x| its half width whichever way it faces.
    const glm::mat4 toBus = glm::inverse(world);
    float front = -1e9f, halfWidth = 0;
    std::function<void(const GameObject&)> visit = [&](const GameObject& o) {
        if (!o.activeSelf()) return;
        for (const auto& comp : o.components()) {
            auto* mr = dynamic_cast<MeshRenderer*>(comp.get());
            if (!mr || !mr->enabled || mr->mesh.is_null()) continue;
            const GpuMesh* mesh = meshes_.meshFor(*mr);
            if (!mesh || mesh->indexCount == 0) continue;
            const glm::mat4 m = toBus * o.transform().localToWorld();
            // The bits of i choose low or high on x, y and z: i = 5 takes hi.x, lo.y, hi.z. All
            // eight corners are needed because a rotated part can put a different one foremost.
            for (int i = 0; i < 8; ++i) {
                const glm::vec3 corner{i & 1 ? mesh->hi.x : mesh->lo.x, i & 2 ? mesh->hi.y : mesh->lo.y,
                                       i & 4 ? mesh->hi.z : mesh->lo.z};
                const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1.0f));
                front = std::max(front, p.z);
                halfWidth = std::max(halfWidth, std::abs(p.x));
            }
        }
        for (const auto& child : o.children()) visit(*child);
    };
    visit(*bus);
    if (front < -1e8f) return;
    const glm::vec3 ahead = glm::vec3(world[2]);
    // Flattened onto the ground. A bus standing on end has no direction there, and normalising a
    // zero vector would give NaN.
    glm::vec2 dir{ahead.x, ahead.z};
    if (glm::length(dir) < 1e-3f) return;
    dir = glm::normalize(dir);
    for (float side : {-0.7f, 0.7f}) {
        const glm::vec3 at = glm::vec3(world * glm::vec4(side * halfWidth, 0.0f, front, 1.0f));
        groundLights_.push_back({{at.x, at.z}, dir, 30.0f, true});
    }
}

// Paints groundLights_ from above into a square texture whose low corner lies at `corner`, in
// metres of world x and z. Texture, framebuffer and vertex layout are made on the first call. The
// light framebuffer stays bound and depth test, culling and blending stay off, so the caller sets
// its own state afterwards.
void SceneRenderer::drawLightMap(const glm::vec2& corner, RenderStats& stats) {
    if (!lightFbo_) {
        glGenTextures(1, &lightTex_);
        glBindTexture(GL_TEXTURE_2D, lightTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kLightMapSize, kLightMapSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        useLinearClampSampling();
        glGenFramebuffers(1, &lightFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, lightFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, lightTex_, 0);
        glGenVertexArrays(1, &lightVao_);
        glGenBuffers(1, &lightVbo_);
        glBindVertexArray(lightVao_);
        glBindBuffer(GL_ARRAY_BUFFER, lightVbo_);
        // A vertex is 11 floats: place on the map, place within the light, shape, colour. The
        // sizes 2, 2, 4, 3 add up to the offsets 0, 2, 4 and 8.
        const auto stride = static_cast<GLsizei>(sizeof(float) * 11);
        const GLint sizes[] = {2, 2, 4, 3};
        for (GLuint i = 0, at = 0; i < 4; at += static_cast<GLuint>(sizes[i]), ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(static_cast<uintptr_t>(at * sizeof(float))));
        }
        glBindVertexArray(0);
    }
    // Each light is a quad around what it lights; lights near the map's edge fade out rather than
    // vanish at once.
    lightVertices_.clear();
    const float half = kLightMapMetres * 0.5f;
    const glm::vec2 mid = corner + glm::vec2(half);
    auto vertex = [&](glm::vec2 p, glm::vec2 local, const GroundLight& l, glm::vec3 colour) {
        const glm::vec2 ndc = (p - corner) / kLightMapMetres * 2.0f - 1.0f;
        const float shape[4] = {l.cone ? 1.0f : 0.0f, l.reach, 0.5f, l.reach * 0.24f};
        lightVertices_.insert(lightVertices_.end(), {ndc.x, ndc.y, local.x, local.y, shape[0], shape[1],
                                                     shape[2], shape[3], colour.r, colour.g, colour.b});
    };
    for (const GroundLight& l : groundLights_) {
        const glm::vec2 off = glm::abs(l.at - mid);
        // Full strength when the reach ends at least 24 m inside the map, half at 12 m, none once
        // it touches the edge; lights outside the map drop out here too.
        const float fade = std::clamp((half - std::max(off.x, off.y) - l.reach) / 24.0f, 0.0f, 1.0f);
        if (fade <= 0) continue;
        // Half the light: the map's 8 bits hold up to twice one lamp where pools overlap.
        const glm::vec3 colour =
            (l.cone ? glm::vec3(0.6f, 0.57f, 0.48f) : glm::vec3(0.5f, 0.42f, 0.28f)) * fade;
        glm::vec2 q[4], local[4];
        if (l.cone) {
            const glm::vec2 side{-l.dir.y, l.dir.x};
            // The quad widens from 0.6 m to 0.26 of the reach on either side, 7.8 m for a reach of
            // 30, slightly more than the 0.5 and 0.24 passed on in `shape`.
            const float w0 = 0.6f, w1 = l.reach * 0.26f;
            const float along[4] = {0, l.reach, l.reach, 0}, across[4] = {-w0, -w1, w1, w0};
            for (int i = 0; i < 4; ++i) {
                local[i] = {along[i], across[i]};
                q[i] = l.at + l.dir * along[i] + side * across[i];
            }
        } else {
            const glm::vec2 d[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int i = 0; i < 4; ++i) {
                local[i] = d[i] * l.reach;
                q[i] = l.at + local[i];
            }
        }
        for (int i : {0, 1, 2, 0, 2, 3}) vertex(q[i], local[i], l, colour);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, lightFbo_);
    glViewport(0, 0, kLightMapSize, kLightMapSize);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!lightVertices_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        light_.use();
        glBindVertexArray(lightVao_);
        glBindBuffer(GL_ARRAY_BUFFER, lightVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lightVertices_.size() * sizeof(float)),
                     lightVertices_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lightVertices_.size() / 11));
        ++stats.drawCalls;
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }
}

// Packs the three lists one after another into a single buffer and stores each group's byte
// offset, which drawGroups() binds. It must run once the lists are complete and before the first
// draw.
void SceneRenderer::uploadInstances() {
    GLsizeiptr total = 0;
    for (auto* list : {&opaque_, &transparent_, &casters_})
        for (auto& g : *list) total += static_cast<GLsizeiptr>(g.instances.size() * sizeof(Instance));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (total > instanceCapacity_) {
        instanceCapacity_ = std::max<GLsizeiptr>(total * 2, 64 * 1024);
    }
    // Orphan last frame's data so the driver need not wait for it.
    glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
    GLintptr at = 0;
    for (auto* list : {&opaque_, &transparent_, &casters_})
        for (auto& g : *list) {
            const auto bytes = static_cast<GLsizeiptr>(g.instances.size() * sizeof(Instance));
            glBufferSubData(GL_ARRAY_BUFFER, at, bytes, g.instances.data());
            g.offset = at;
            at += bytes;
        }
}

void SceneRenderer::setSceneUniforms(GlShader& p) {
    const FrameUniforms& u = uniforms_;
    p.set("uViewProj", u.viewProj);
    p.set("uShadow", u.shadow);
    // Texture units, matching what drawGroups() and drawCollected() bind: 0 the mesh's texture, 1
    // the shadow map, 2 the light map.
    p.set("uTexture", 0);
    p.set("uShadowMap", 1);
    p.set("uLightMap", 2);
    p.set("uSunDir", u.sunDir);
    p.set("uSunColour", u.sunColour);
    p.set("uAmbient", u.ambient);
    p.set("uGroundAmbient", u.groundAmbient);
    p.set("uFogColour", u.fogColour);
    p.set("uFog", u.fog);
    p.set("uEye", u.eye);
    p.set("uShadowTexel", glm::vec2(1.0f / static_cast<float>(shadowSize_)));
    p.set("uLightRect", u.lightRect);
}

// Draws each group with one instanced call. Variant ~0u marks the shadow pass, whose program the
// caller has bound already; otherwise the program is chosen per group, with kAlphaCut added for
// textured ones. ~0u must not reach sceneProgram(), whose mask would turn it into all features at
// once.
void SceneRenderer::drawGroups(std::vector<Group>& groups, unsigned variant, RenderStats& stats) {
    const bool shadowPass = variant == ~0u;
    unsigned current = ~0u;
    for (Group& g : groups) {
        if (!shadowPass) {
            const unsigned v = variant | (g.texture ? kAlphaCut : 0u);
            if (v != current) {
                GlShader* p = sceneProgram(v);
                // `current` and the bound program stay as they were, so they still match each
                // other for the next group.
                if (!p) continue;
                p->use();
                // Uniform values stay with their program, so a variant gets them once per frame
                // number, however often it is switched to. The number must therefore rise whenever
                // the values change.
                if (uniformsSetIn_[v] != uniforms_.frame) {
                    setSceneUniforms(*p);
                    uniformsSetIn_[v] = uniforms_.frame;
                }
                current = v;
            }
        }
        glBindVertexArray(g.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Set for each draw, since one mesh can appear in several groups with different offsets.
        GpuMeshCache::bindInstances(g.offset);
        if (!shadowPass) {
            glFrontFace(g.mirrored ? GL_CCW : GL_CW);
            if (g.texture) {
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, g.texture);
            }
            stats.instances += static_cast<int>(g.instances.size());
            stats.triangles += static_cast<size_t>(g.mesh->indexCount / 3) * g.instances.size();
        } else {
            stats.shadowCasters += static_cast<int>(g.instances.size());
        }
        glDrawElementsInstanced(GL_TRIANGLES, g.mesh->indexCount, g.mesh->indexType, nullptr,
                                static_cast<GLsizei>(g.instances.size()));
        ++stats.drawCalls;
    }
}

void SceneRenderer::render(const Engine& engine, int width, int height, RenderStats& stats) {
    if (!buildShaders() || width <= 0 || height <= 0) return;
    const SceneLighting light = readSceneLighting(engine.sceneEnvironment());
    const Camera* cam = Camera::main();
    // The pose used without a main camera; nothing is collected then, and the sky is drawn without
    // meshes.
    glm::vec3 eye{0, 2, -10};
    glm::quat rot{1, 0, 0, 0};
    float fov = 60, nearPlane = 0.3f, farPlane = 1000;
    if (cam) {
        eye = cam->transform().position() + cam->shakeOffset;
        rot = cam->transform().rotation();
        fov = cam->fieldOfView;
        nearPlane = cam->nearClipPlane;
        farPlane = cam->farClipPlane;
    }
    // The engine's view replaces position and rotation, shake included, but keeps the camera's
    // field of view and clip planes.
    if (engine.view.camera) {
        eye = engine.view.eye;
        rot = engine.view.rotation;
    }
    const glm::mat4 view = viewMatrix(eye, rot);
    const glm::mat4 proj =
        perspective(fov, static_cast<float>(width) / static_cast<float>(height), nearPlane, farPlane);
    const glm::mat4 viewProj = proj * view;
    const glm::vec3 forward = rot * glm::vec3(0, 0, 1);
    // For a shadow distance of 70 m the centre lies 31.5 m ahead and the radius is 38.5 m, which
    // covers the line of sight from 7 m behind the eye to 70 m ahead.
    const float shadowRadius = light.shadowDistance * 0.55f;
    const glm::vec3 shadowCentre = eye + forward * (light.shadowDistance * 0.45f);
    // With fogStart and fogEnd both 0 the density is used; 0.0045 then sets fogCull_ to about 522
    // m.
    const bool linearFog = light.fogEnd > light.fogStart;
    // Where the fog hides everything: linear fog at its end, squared-exponential fog at 99.6 %.
    fogCull_ = linearFog ? light.fogEnd : light.fogDensity > 0 ? 2.35f / light.fogDensity : 1e30f;
    const float pixelsPerRadian =
        static_cast<float>(height) * 0.5f / std::tan(glm::radians(std::clamp(fov, 1.0f, 179.0f)) * 0.5f);

    const auto collectStart = std::chrono::steady_clock::now();
    if (cam)
        collect(engine, viewProj, eye, pixelsPerRadian, light, shadowCentre, shadowRadius, stats);
    else
        for (auto* g : {&opaque_, &transparent_, &casters_}) g->clear();
    stats.collectMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - collectStart).count();
    drawCollected(light, viewProj, eye, forward, cam != nullptr, width, height, stats);
}

// Runs the passes with one instance per mesh and detail level, so that meshes are built and the
// shader variants they need compiled before the scene is shown. It clears and paints the window's
// framebuffer on the way, so it belongs before a frame's own drawing, and it leaves the group
// lists empty.
void SceneRenderer::rehearse(const std::vector<NamedMesh>& meshes, const nlohmann::json& environment,
                             int width, int height) {
    if (!buildShaders() || width <= 0 || height <= 0) return;
    for (auto* g : {&opaque_, &transparent_, &casters_}) g->clear();
    // Every instance shrunk to a point: the driver runs the whole pipeline, nothing is rasterised.
    Instance inst{};
    inst.model[15] = 1.0f;
    inst.normal[0] = inst.normal[5] = inst.normal[10] = 1.0f;
    inst.colour[0] = inst.colour[1] = inst.colour[2] = inst.colour[3] = 1.0f;
    for (const NamedMesh& m : meshes) {
        const GpuMesh* mesh = meshes_.meshFor(m.recipe);
        if (!mesh || mesh->indexCount == 0) continue;
        for (const GpuMesh* level : {mesh, mesh->far}) {
            if (!level) continue;
            // White serves in place of the mesh's own texture: a texture other than 0 is enough
            // for drawGroups() to pick the alpha-cut variant.
            const Group g{level, m.textured ? textures_.white() : 0u, false, {inst}, 0, 0};
            (m.seeThrough ? transparent_ : opaque_).push_back(g);
            casters_.push_back({level, 0, false, {inst}, 0, 0});
        }
    }
    const SceneLighting light = readSceneLighting(environment);
    RenderStats unseen;
    drawCollected(light, glm::mat4(1.0f), glm::vec3(0.0f), glm::vec3(0, 0, 1), true, width, height, unseen);
    for (auto* g : {&opaque_, &transparent_, &casters_}) g->clear();
}

void SceneRenderer::drawCollected(const SceneLighting& light, const glm::mat4& viewProj, const glm::vec3& eye,
                                  const glm::vec3& forward, bool withCamera, int width, int height,
                                  RenderStats& stats) {
    uploadInstances();
    // The same factors as in render(), where they chose the casters; changed in one place alone,
    // the map would cover a different area than the casters were picked for.
    const float shadowRadius = light.shadowDistance * 0.55f;
    const glm::vec3 shadowCentre = eye + forward * (light.shadowDistance * 0.45f);
    const bool linearFog = light.fogEnd > light.fogStart;

    // 1. The sun's shadow map.
    glm::mat4 shadowMat(1.0f);
    const bool shadows = light.shadows && !casters_.empty();
    // A scene without sun shadows (a night) does not keep the last scene's map.
    if (!light.shadows) releaseShadowMap();
    if (shadows) {
        ensureShadowMap();
        shadowMat = shadowMatrix(light.sunDirection, shadowCentre, shadowRadius, shadowSize_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glEnable(GL_DEPTH_TEST);
        // glClear leaves depth untouched while the depth mask is off, so it is switched on first.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the light, so that a lit surface does not
        // shadow itself in stripes.
        glPolygonOffset(1.5f, 3.0f);
        shadow_.use();
        shadow_.set("uLight", shadowMat);
        drawGroups(casters_, ~0u, stats);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // 2. At night, the light of lamps and headlights on the ground around what the camera sees.
    const bool lights = light.lights && withCamera;
    glm::vec2 lightCorner{0.0f};
    if (lights) {
        // Ahead of the camera as far as it looks ahead (a camera looking down sees around itself);
        // on whole texels, so that the light does not shimmer as the camera moves.
        const glm::vec2 ahead{forward.x, forward.z};
        const float texel = kLightMapMetres / kLightMapSize;
        // The map's centre lies up to a quarter of its width ahead, rounded down to a texel; half
        // the width is then taken off to get the low corner.
        lightCorner =
            glm::floor((glm::vec2(eye.x, eye.z) + ahead * (kLightMapMetres * 0.25f)) / texel) * texel -
            glm::vec2(kLightMapMetres * 0.5f);
        drawLightMap(lightCorner, stats);
    }

    // 3. Meshes, nearest first, then the sky where nothing was drawn; at the render scale's size,
    // enlarged into the window at the end.
    const int sceneW = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale_)));
    const int sceneH = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale_)));
    const bool scaled = sceneW != width || sceneH != height;
    // Comes before the framebuffer is chosen below, because it may set samples_ to 0.
    ensureTarget(sceneW, sceneH);
    if (scaled) ensureScaledTarget(sceneW, sceneH);
    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? fbo_ : scaled ? scaledFbo_ : 0);
    glViewport(0, 0, sceneW, sceneH);
    glDepthMask(GL_TRUE);
    glClearColor(light.fogColor.r, light.fogColor.g, light.fogColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);

    ++uniforms_.frame;
    uniforms_.viewProj = viewProj;
    uniforms_.shadow = shadowMat;
    uniforms_.sunDir = light.sunDirection;
    uniforms_.sunColour = toLinear2(light.sunColor) * light.sunIntensity;
    uniforms_.ambient = toLinear2(light.ambient);
    uniforms_.groundAmbient = toLinear2(light.groundAmbient);
    uniforms_.fogColour = toLinear2(light.fogColor);
    uniforms_.eye = eye;
    if (linearFog) {
        // Turns the range into a factor and an offset: 20 to 120 gives 0.01 and -0.2, so distance
        // * x + y is 0 at 20, 0.5 at 70 and 1 at 120. The minimum keeps a tiny range from giving
        // huge factors.
        const float span = std::max(light.fogEnd - light.fogStart, 0.001f);
        uniforms_.fog = {1.0f / span, -light.fogStart / span};
    } else {
        uniforms_.fog = {light.fogDensity, 0.0f};
    }
    uniforms_.lightRect = {lightCorner.x, lightCorner.y, 1.0f / kLightMapMetres, 1.0f / kLightMapMetres};
    const unsigned variant = (shadows ? kShadows : 0u) | (shadows && softShadows_ ? kSoftShadows : 0u) |
                             (lights ? kLights : 0u) | (linearFog ? kFogLinear : 0u);

    glEnable(GL_DEPTH_TEST);
    // Equal depths must pass: the sky lies at the far plane, the value the depth buffer is cleared
    // to, and the see-through colour pass meets the depths written just before it.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex_ : 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, lights ? lightTex_ : 0);
    glActiveTexture(GL_TEXTURE0);
    drawGroups(opaque_, variant, stats);

    // The sky at the far plane: only where no mesh stands in front of it.
    const glm::vec3 sunLin = toLinear(light.sunColor) * light.sunIntensity;
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    sky_.use();
    sky_.set("uInvViewProj", glm::inverse(viewProj));
    sky_.set("uTop", toLinear(light.skyTop));
    sky_.set("uHorizon", toLinear(light.skyHorizon));
    sky_.set("uFogColour", toLinear(light.fogColor));
    sky_.set("uSunDir", light.sunDirection);
    sky_.set("uSunColour", sunLin);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;

    if (!transparent_.empty()) {
        // See-through meshes over everything opaque: their depth first, then their colour where
        // they are nearest, so a see-through body shows its outside only (not its own seats and
        // wheels through its sides) and blends once over what lies behind it.
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        RenderStats depthOnly;
        // The same programs as in the colour pass give identical depths, which GL_LEQUAL then lets
        // through. The separate counter keeps instances and triangles from being counted twice;
        // the draw calls are real and are added.
        drawGroups(transparent_, variant, depthOnly);
        stats.drawCalls += depthOnly.drawCalls;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        drawGroups(transparent_, variant, stats);
        glDisable(GL_BLEND);
    }
    // Puts the changed state back, so that what is drawn next does not inherit the scene's depth
    // test, culling, winding or textures.
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);

    // 4. Resolve into the window: multisampled pixels are resolved at their own size (a resolve
    // cannot scale), then the smaller picture is stretched over the window.
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaled ? scaledFbo_ : 0);
        glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, sceneW, sceneH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::setRenderScale(float scale) {
    // Used from the next drawCollected() on; 0.1 becomes 0.25 and 2 becomes 1.
    scale_ = std::clamp(scale, 0.25f, 1.0f);
}

void SceneRenderer::ensureScaledTarget(int w, int h) {
    // This target holds the scene itself when there is no multisampling and receives the resolve
    // when there is. It has no samples of its own, since a multisampled source cannot be stretched
    // by a blit.
    if (scaledFbo_ && w == scaledW_ && h == scaledH_) return;
    if (!sizeTarget(scaledFbo_, scaledColourRb_, scaledDepthRb_, 0, w, h)) {
        log("smaller scene framebuffer unavailable: drawing the scene at full size");
        scale_ = 1.0f;
    }
    scaledW_ = w;
    scaledH_ = h;
}

}  // namespace br
