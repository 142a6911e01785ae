#include "platform/window/SceneRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "platform/Engine.h"
#include "platform/window/CameraMath.h"
#include "platform/window/GpuTextureCache.h"
#include "platform/window/Shaders.h"

namespace br {

namespace {

glm::vec3 toLinear(glm::vec3 c) {
    return glm::pow(glm::max(c, glm::vec3(0.0f)), glm::vec3(2.2f));
}

}  // namespace

SceneRenderer::SceneRenderer(GpuTextureCache& textures, int samples) : textures_(textures) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples_ = std::clamp(samples, 0, static_cast<int>(maxSamples));
    if (samples_ == 1) samples_ = 0;
    std::string e;
    if (!scene_.build(shaders::kSceneVertex, shaders::kSceneFragment, e))
        error_ = "scene shader: " + e;
    else if (!shadow_.build(shaders::kShadowVertex, shaders::kShadowFragment, e))
        error_ = "shadow shader: " + e;
    else if (!sky_.build(shaders::kSkyVertex, shaders::kSkyFragment, e))
        error_ = "sky shader: " + e;
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &emptyVao_);
}

SceneRenderer::~SceneRenderer() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colourRb_) glDeleteRenderbuffers(1, &colourRb_);
    if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &emptyVao_);
}

bool SceneRenderer::ready(std::string& error) const {
    error = error_;
    return error_.empty();
}

void SceneRenderer::ensureTarget(int w, int h) {
    if (samples_ == 0 || (fbo_ && w == targetW_ && h == targetH_)) return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &colourRb_);
        glGenRenderbuffers(1, &depthRb_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colourRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourRb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log("multisampled framebuffer unavailable: drawing without anti-aliasing");
        samples_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    targetW_ = w;
    targetH_ = h;
}

void SceneRenderer::ensureShadowMap() {
    if (shadowFbo_) return;
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // glDrawBuffers: the one form OpenGL ES (WebGL 2) has too.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::collect(const Engine& engine, const glm::mat4& viewProj, const SceneLighting& light,
                            const glm::vec3& shadowCentre, float shadowRadius, RenderStats& stats) {
    for (auto* g : {&opaque_, &transparent_, &casters_}) g->clear();
    opaqueIndex_.clear();
    transparentIndex_.clear();
    shadowIndex_.clear();
    const Frustum frustum = frustumOf(viewProj);
    auto add = [](std::vector<Group>& list, std::map<GroupKey, size_t>& index, const GroupKey& key,
                  const Instance& inst) {
        auto it = index.find(key);
        if (it == index.end()) {
            index[key] = list.size();
            list.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), {}});
            it = index.find(key);
        }
        list[it->second].instances.push_back(inst);
    };
    engine.forEachObject(
        [&](GameObject& o) {
            if (!o.activeInHierarchy()) return;
            bool transformDone = false;
            glm::mat4 model;
            for (const auto& comp : o.components()) {
                auto* mr = dynamic_cast<MeshRenderer*>(comp.get());
                if (!mr || !mr->enabled || mr->isDestroyed() || mr->mesh.is_null()) continue;
                const GpuMesh* mesh = meshes_.meshFor(*mr);
                if (!mesh || mesh->indexCount == 0) continue;
                if (!transformDone) {
                    model = o.transform().localToWorld();
                    transformDone = true;
                }
                const glm::vec3 c = glm::vec3(model * glm::vec4(mesh->centre, 1.0f));
                const float scale =
                    std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                              glm::length(glm::vec3(model[2]))});
                const float r = mesh->radius * scale;
                const bool visible = frustum.sphereVisible(c, r);
                const bool casts =
                    light.shadows && mr->castShadows && glm::length(c - shadowCentre) < shadowRadius + r;
                if (!visible && !casts) {
                    ++stats.culled;
                    continue;
                }
                Instance inst;
                std::memcpy(inst.model, glm::value_ptr(model), sizeof inst.model);
                const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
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
                const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
                const GroupKey key{mesh, tex, mirrored};
                if (visible) {
                    if (mat.color.a < 0.99f)
                        add(transparent_, transparentIndex_, key, inst);
                    else
                        add(opaque_, opaqueIndex_, key, inst);
                } else {
                    ++stats.culled;
                }
                if (casts && mat.color.a > 0.3f) add(casters_, shadowIndex_, {mesh, 0, false}, inst);
            }
        },
        false);
}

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

void SceneRenderer::drawGroups(std::vector<Group>& groups, bool shadowPass, RenderStats& stats) {
    for (Group& g : groups) {
        glBindVertexArray(g.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        GpuMeshCache::bindInstances(g.offset);
        if (!shadowPass) {
            glFrontFace(g.mirrored ? GL_CCW : GL_CW);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, g.texture ? g.texture : textures_.white());
            stats.instances += static_cast<int>(g.instances.size());
            stats.triangles += static_cast<size_t>(g.mesh->indexCount / 3) * g.instances.size();
        } else {
            stats.shadowCasters += static_cast<int>(g.instances.size());
        }
        glDrawElementsInstanced(GL_TRIANGLES, g.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(g.instances.size()));
        ++stats.drawCalls;
    }
}

void SceneRenderer::render(const Engine& engine, int width, int height, RenderStats& stats) {
    if (!error_.empty() || width <= 0 || height <= 0) return;
    const SceneLighting light = readSceneLighting(engine.sceneEnvironment());
    const Camera* cam = Camera::main();
    glm::vec3 eye{0, 2, -10};
    glm::quat rot{1, 0, 0, 0};
    float fov = 60, nearPlane = 0.3f, farPlane = 1000;
    if (cam) {
        eye = cam->transform().position();
        rot = cam->transform().rotation();
        fov = cam->fieldOfView;
        nearPlane = cam->nearClipPlane;
        farPlane = cam->farClipPlane;
    }
    const glm::mat4 view = viewMatrix(eye, rot);
    const glm::mat4 proj =
        perspective(fov, static_cast<float>(width) / static_cast<float>(height), nearPlane, farPlane);
    const glm::mat4 viewProj = proj * view;
    const glm::vec3 forward = rot * glm::vec3(0, 0, 1);
    const float shadowRadius = light.shadowDistance * 0.55f;
    const glm::vec3 shadowCentre = eye + forward * (light.shadowDistance * 0.45f);

    if (cam)
        collect(engine, viewProj, light, shadowCentre, shadowRadius, stats);
    else
        for (auto* g : {&opaque_, &transparent_, &casters_}) g->clear();
    uploadInstances();

    // 1. The sun's shadow map.
    glm::mat4 shadowMat(1.0f);
    const bool shadows = light.shadows && !casters_.empty();
    if (shadows) {
        ensureShadowMap();
        shadowMat = shadowMatrix(light.sunDirection, shadowCentre, shadowRadius, shadowSize_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        shadow_.use();
        shadow_.set("uLight", shadowMat);
        drawGroups(casters_, true, stats);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // 2. Sky and meshes into the multisampled target.
    ensureTarget(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? fbo_ : 0);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(light.fogColor.r, light.fogColor.g, light.fogColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);

    const glm::vec3 sunLin = toLinear(light.sunColor) * light.sunIntensity;
    glDisable(GL_DEPTH_TEST);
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

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    scene_.use();
    scene_.set("uViewProj", viewProj);
    scene_.set("uShadow", shadowMat);
    scene_.set("uTexture", 0);
    scene_.set("uShadowMap", 1);
    scene_.set("uSunDir", light.sunDirection);
    scene_.set("uSunColour", sunLin);
    scene_.set("uAmbient", toLinear(light.ambient));
    scene_.set("uGroundAmbient", toLinear(light.groundAmbient));
    scene_.set("uFogColour", toLinear(light.fogColor));
    const bool linearFog = light.fogEnd > light.fogStart;
    scene_.set("uFog", glm::vec4(light.fogDensity, light.fogStart, light.fogEnd, linearFog ? 1.0f : 0.0f));
    scene_.set("uEye", eye);
    scene_.set("uShadowsOn", shadows ? 1.0f : 0.0f);
    scene_.set("uShadowTexel", glm::vec2(1.0f / static_cast<float>(shadowSize_)));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex_ : 0);
    drawGroups(opaque_, false, stats);
    if (!transparent_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawGroups(transparent_, false, stats);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);

    // 3. Resolve into the window.
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

}  // namespace br
