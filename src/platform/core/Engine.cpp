#include "platform/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/scene/SceneLoader.h"

namespace br {

Engine* Engine::current_ = nullptr;

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      inputQueue_(config_.platform == "android" ? InputQueue::Mapping::Phone : InputQueue::Mapping::Desktop),
      random_(config_.seed),
      resources_(config_.assetsDir),
      audio_(std::make_unique<RecordingAudio>()),
      physics_(physicsFactory ? physicsFactory() : std::make_unique<NullPhysics>()),
      screenWidth_(config_.screenWidth),
      screenHeight_(config_.screenHeight) {
    current_ = this;
    // What the store says as it opens comes before anyone listens: kept for takeStartupLog().
    prefs_ = std::make_unique<PrefsStore>(config_.prefsPath, [this](const std::string& line) {
        if (!traceSink) startupLog_.push_back(line);
        logLine(line);
    });
    prefs_->onWrite = [this](const std::string& key, const PrefValue& value) {
        nlohmann::json v;
        if (auto* i = std::get_if<int32_t>(&value))
            v = *i;
        else
            v = std::get<std::string>(value);
        trace("pref", {{"key", key}, {"value", v}});
    };
}

Engine::~Engine() {
    // Whoever listened to the trace may be gone already; the end of the run is not traced.
    traceSink = nullptr;
    // Components see their scene end, as they would at a scene change.
    for (auto* roots : {&sceneRoots_, &persistentRoots_})
        for (auto& r : *roots) destroyNow(*r);
    if (config_.leaveMemoryAtExit) {
        // Reachable from a static, so a leak checker does not count it.
        static auto* left = new std::vector<std::shared_ptr<GameObject>>();
        for (auto* roots : {&sceneRoots_, &persistentRoots_})
            left->insert(left->end(), std::make_move_iterator(roots->begin()),
                         std::make_move_iterator(roots->end()));
        resources_.leaveParsedFilesAtExit();
    }
    components_.clear();
    waitingStart_.clear();
    sceneRoots_.clear();
    persistentRoots_.clear();
    scheduler_.clear();
    tweens_.clear();
    if (current_ == this) current_ = nullptr;
}

void Engine::setAudioBackend(std::unique_ptr<AudioBackend> a) {
    audio_ = std::move(a);
    audio_->setListenerVolume(listenerVolume_);
}

void Engine::setTimeScale(float s) {
    if (s < 0) s = 0;
    if (s == timeScale_) return;
    timeScale_ = s;
    trace("timescale", {{"value", s}});
}

void Engine::setListenerVolume(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == listenerVolume_) return;
    listenerVolume_ = v;
    audio_->setListenerVolume(v);
    trace("volume", {{"value", v}});
}

void Engine::setScreenSize(int w, int h) {
    screenWidth_ = std::max(1, w);
    screenHeight_ = std::max(1, h);
}

Rect Engine::safeArea() const {
    const float W = static_cast<float>(screenWidth_), H = static_cast<float>(screenHeight_);
    const Insets& i = safeInsets_;
    const float left = std::clamp(i.left, 0.0f, W - 1.0f), bottom = std::clamp(i.bottom, 0.0f, H - 1.0f);
    const float width = std::max(1.0f, W - left - std::max(0.0f, i.right));
    const float height = std::max(1.0f, H - bottom - std::max(0.0f, i.top));
    return {left, bottom, std::min(width, W - left), std::min(height, H - bottom)};
}

void Engine::trace(const std::string& event, const nlohmann::json& fields) {
    if (traceFilter && !traceFilter(event, fields)) return;
    if (traceSink) traceSink(event, fields);
}

std::vector<std::string> Engine::takeStartupLog() {
    return std::exchange(startupLog_, {});
}

void Engine::logLine(const std::string& text) {
    if (config_.logToStderr) std::fprintf(stderr, "busride: %s\n", text.c_str());
    trace("log", {{"text", text}});
}

// --- objects ---

void Engine::attachRoot(const std::shared_ptr<GameObject>& obj) {
    auto& roots = obj->persistent_ ? persistentRoots_ : sceneRoots_;
    if (std::find(roots.begin(), roots.end(), obj) == roots.end()) roots.push_back(obj);
}

void Engine::detachRoot(const std::shared_ptr<GameObject>& obj) {
    std::erase(sceneRoots_, obj);
    std::erase(persistentRoots_, obj);
}

void Engine::componentAttached(Component& c) {
    components_.push_back(&c);
    structureChanged();
    if (!c.awoken_ && c.owner_->activeInHierarchy()) {
        c.awoken_ = true;
        ++unstarted_;
        ++wokenSinceWalk_;
        c.awake();
    }
}

void Engine::objectBecameLive(GameObject& root) {
    // First every object of the subtree joins; then the creation hooks of what is active run, in
    // tree order, so that a hook finds its active children.
    structureChanged();
    std::vector<Component*> toWake;
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        if (!o.live_) {
            o.live_ = true;
            for (auto& c : o.components_) components_.push_back(c.get());
            // Where the components of its children would be.
            if (o.pending_) components_.push_back(o.childrenMarker_.get());
        }
        if (o.activeInHierarchy_) {
            for (auto& c : o.components_)
                if (!c->awoken_) toWake.push_back(c.get());
            // Its children are built when their turn to wake comes, as if they had been there all along.
            if (o.pending_) toWake.push_back(o.childrenMarker_.get());
        }
        for (auto& ch : o.children_) visit(*ch);
    };
    visit(root);
    for (Component* c : toWake) {
        if (c->info_ == &pendingChildrenClass()) {
            GameObject& o = *c->owner_;
            if (!o.destroyed_ && o.activeInHierarchy_) {
                o.buildPendingChildren();
                objectBecameLive(o);  // wakes what the children brought
            }
            continue;
        }
        if (c->awoken_ || c->destroyed_ || !c->owner_->activeInHierarchy()) continue;
        c->awoken_ = true;
        ++unstarted_;
        ++wokenSinceWalk_;
        c->awake();
    }
}

void Engine::childrenBuilt(const std::vector<std::shared_ptr<GameObject>>& children, Component& marker) {
    structureChanged();
    std::vector<Component*> joined;
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        o.live_ = true;
        for (auto& c : o.components_) joined.push_back(c.get());
        if (o.pending_) joined.push_back(o.childrenMarker_.get());
        for (auto& ch : o.children_) visit(*ch);
    };
    for (auto& ch : children) visit(*ch);
    auto at = std::find(components_.begin(), components_.end(), &marker);
    if (at != components_.end()) at = components_.erase(at);
    components_.insert(at, joined.begin(), joined.end());
}

void Engine::objectsDeactivated() {
    structureChanged();
    scheduler_.stopInactiveSequences();
}

// Puts a freshly built object into the live scene, under `parent` or as a root.
GameObject* Engine::placeNew(const std::shared_ptr<GameObject>& obj, GameObject* parent, bool keepWorldPose) {
    if (parent) {
        obj->setParent(parent, keepWorldPose);
    } else {
        sceneRoots_.push_back(obj);
        obj->refreshActive(true);
        objectBecameLive(*obj);
    }
    return obj.get();
}

GameObject* Engine::createObject(const std::string& name, GameObject* parent) {
    return placeNew(std::make_shared<GameObject>(name), parent, false);
}

GameObject* Engine::instantiateJson(const nlohmann::json& object, const std::string& source,
                                    GameObject* parent) {
    try {
        return placeNew(SceneLoader::buildObject(object, source, resources_), parent, false);
    } catch (const LoadError& e) {
        logLine(e.what());
        return nullptr;
    }
}

GameObject* Engine::instantiate(const std::string& prefab, const glm::vec3& position,
                                const glm::quat& rotation, GameObject* parent) {
    if (!resources_.prefabExists(prefab)) {
        logLine("no prefab named \"" + prefab + "\"");
        return nullptr;
    }
    std::shared_ptr<GameObject> obj;
    try {
        obj = SceneLoader::buildPrefab(prefab, resources_);
    } catch (const LoadError& e) {
        logLine(e.what());
        return nullptr;
    }
    obj->transform().setLocalPosition(position);
    obj->transform().setLocalRotation(rotation);
    return placeNew(obj, parent, true);
}

void Engine::destroy(GameObject* obj) {
    if (obj) toDestroy_.push_back(obj);
}

void Engine::dontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    while (obj->parent()) obj = obj->parent();  // only whole trees survive
    if (obj->persistent_) return;
    auto self = std::static_pointer_cast<GameObject>(obj->shared_from_this());
    std::erase(sceneRoots_, self);
    obj->persistent_ = true;
    persistentRoots_.push_back(self);
}

void Engine::destroyNow(GameObject& obj) {
    if (obj.destroyed_) return;
    for (auto& ch : obj.children_) destroyNow(*ch);
    for (auto& c : obj.components_) {
        if (c->destroyed_) continue;
        if (c->awoken_) c->onDestroy();
        c->destroyed_ = true;
        scheduler_.cancelAll(*c);
        scheduler_.stopSequences(*c);
    }
    if (obj.pending_) obj.childrenMarker_->destroyed_ = true;
    obj.destroyed_ = true;
    needPurge_ = true;
}

void Engine::purgeDestroyed() {
    if (!needPurge_) return;
    needPurge_ = false;
    structureChanged();
    std::erase_if(components_, [](Component* c) { return c->destroyed_; });
    std::erase_if(waitingStart_, [](Component* c) { return c->destroyed_; });
    auto prune = [](std::vector<std::shared_ptr<GameObject>>& list) {
        std::erase_if(list, [](const std::shared_ptr<GameObject>& o) { return o->destroyed_; });
    };
    prune(sceneRoots_);
    prune(persistentRoots_);
    std::function<void(GameObject&)> pruneChildren = [&](GameObject& o) {
        std::erase_if(o.children_, [](const std::shared_ptr<GameObject>& c) { return c->destroyed_; });
        for (auto& c : o.children_) pruneChildren(*c);
    };
    for (auto* roots : {&sceneRoots_, &persistentRoots_})
        for (auto& r : *roots) pruneChildren(*r);
}

namespace {
GameObject* findIn(const std::vector<std::shared_ptr<GameObject>>& roots,
                   const std::function<bool(const GameObject&)>& match, bool includeInactive,
                   const std::string* name) {
    std::function<GameObject*(GameObject&)> visit = [&](GameObject& o) -> GameObject* {
        if (o.isDestroyed() || (!includeInactive && !o.activeInHierarchy())) return nullptr;
        if (match(o)) return &o;
        if (name && !SceneLoader::childrenMayHoldName(o, *name)) return nullptr;
        for (auto& c : o.children())
            if (GameObject* f = visit(*c)) return f;
        return nullptr;
    };
    for (auto& r : roots)
        if (GameObject* f = visit(*r)) return f;
    return nullptr;
}
}  // namespace

// The scene first, then the objects that survive scene changes.
GameObject* Engine::findFirst(const std::function<bool(const GameObject&)>& match, bool includeInactive,
                              const std::string* name) const {
    if (GameObject* f = findIn(sceneRoots_, match, includeInactive, name)) return f;
    return findIn(persistentRoots_, match, includeInactive, name);
}

GameObject* Engine::find(const std::string& name) const {
    return findFirst([&](const GameObject& o) { return o.name == name; }, false, &name);
}

GameObject* Engine::findIncludingInactive(const std::string& name) const {
    return findFirst([&](const GameObject& o) { return o.name == name; }, true, &name);
}

GameObject* Engine::findWithTag(const std::string& tag) const {
    return findFirst([&](const GameObject& o) { return o.tag == tag; }, false);
}

std::vector<GameObject*> Engine::findAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    forEachObject(
        [&](GameObject& o) {
            if (o.tag == tag) out.push_back(&o);
        },
        false);
    return out;
}

void Engine::forEachObject(const std::function<void(GameObject&)>& f, bool includeInactive) const {
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        if (o.isDestroyed() || (!includeInactive && !o.activeInHierarchy())) return;
        f(o);
        for (auto& c : o.children()) visit(*c);
    };
    for (auto* roots : {&sceneRoots_, &persistentRoots_})
        for (auto& r : *roots) visit(*r);
}

// --- scenes ---

nlohmann::json Engine::sceneEnvironment() const {
    nlohmann::json env = environment_;
    const auto& found = activeComponents<SceneEnvironment>();
    if (auto* over = found.empty() ? nullptr : found.front(); over && over->environment.is_object()) {
        if (!env.is_object()) env = nlohmann::json::object();
        for (auto& [k, v] : over->environment.items()) env[k] = v;
    }
    return env;
}

void Engine::loadScene(const std::string& name) {
    if (!sceneExists(name)) {
        logLine("cannot load scene \"" + name + "\": there is no such scene; staying in \"" + sceneName_ +
                "\"");
        return;
    }
    pendingScene_ = name;
}

bool Engine::loadSceneNow(const std::string& name) {
    if (!sceneExists(name)) {
        logLine("cannot load scene \"" + name + "\": there is no such scene");
        return false;
    }
    return switchScene(name);
}

bool Engine::switchScene(const std::string& name) {
    std::vector<std::shared_ptr<GameObject>> roots;
    nlohmann::json env;
    try {
        const nlohmann::json& j = resources_.sceneJson(name);
        roots = SceneLoader::buildScene(j, resources_.scenePath(name), resources_);
        env = j.value("environment", nlohmann::json::object());
    } catch (const LoadError& e) {
        logLine(std::string("cannot load scene \"") + name + "\": " + e.what());
        return false;
    }
    // The old scene ends: its components see their end, their calls and sequences go with them.
    for (auto& r : sceneRoots_) destroyNow(*r);
    purgeDestroyed();  // drops the component list's pointers before the objects go
    physics_->clear();
    pressedButton_.reset();

    sceneName_ = name;
    environment_ = std::move(env);
    sceneRoots_ = roots;
    if (beforeSceneStarts) beforeSceneStarts(name);
    trace("scene", {{"name", name}});
    for (auto& r : roots) {
        r->refreshActive(true);
        objectBecameLive(*r);
    }
    if (onSceneLoaded) onSceneLoaded(name);
    return true;
}

// --- the frame ---

void Engine::handleUiClicks() {
    if (input_.pointerDown(0)) {
        // Topmost element under the pointer, the last one in drawing (scene) order: a button, or an
        // image that catches presses, which keeps them from the buttons drawn under it.
        UIButton* hit = nullptr;
        for (UIElement* e : uiElementsInDrawOrder(*this)) {
            if (auto* b = dynamic_cast<UIButton*>(e)) {
                if (b->interactable && b->hitTest(input_.mousePosition)) hit = b;
            } else if (auto* img = dynamic_cast<UIImage*>(e)) {
                if (img->catchesPresses && img->hitTest(input_.mousePosition)) hit = nullptr;
            }
        }
        if (UIButton* old = pressedButton_.get()) old->pressed = false;
        pressedButton_ = hit;
        if (hit) hit->pressed = true;
    }
    if (input_.pointerUp(0)) {
        UIButton* b = pressedButton_.get();
        pressedButton_.reset();
        if (b) {
            b->pressed = false;
            if (b->isActiveAndEnabled() && b->interactable && b->hitTest(input_.mousePosition)) {
                b->click();
                if (!b->gameObject().getComponent<AudioSource>())
                    for (UIClickSound* s : activeComponents<UIClickSound>())
                        if (auto* source = s->gameObject().getComponent<AudioSource>()) source->play();
            }
        }
    }
}

void Engine::syncAudio() {
    // The listener is the camera the player looks through.
    if (Camera* cam = Camera::main())
        audio_->setListener(cam->gameObject().transform().position(), cam->gameObject().transform().right());
    else
        audio_->clearListener();
    audio_->setGamePaused(timeScale_ == 0 || gameTimeHeld_);
    audio_->endFrame(frameDelta_);
}

void Engine::runStarts() {
    // Only walk the components while some have been created and not yet had their first frame.
    if (unstarted_ == 0) return;
    if (wokenSinceWalk_ == 0 && std::none_of(waitingStart_.begin(), waitingStart_.end(), [](Component* c) {
            return !c->started_ && !c->destroyed_ && c->isActiveAndEnabled();
        }))
        return;
    bool ran = true;
    while (ran) {
        ran = false;
        waitingStart_.clear();
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i];
            if (c->started_ || !c->awoken_ || c->destroyed_) continue;
            if (!c->isActiveAndEnabled()) {
                waitingStart_.push_back(c);  // disabled or deactivated before its first frame
                continue;
            }
            c->started_ = true;
            c->start();
            ran = true;
        }
        unstarted_ = waitingStart_.size();
    }
    wokenSinceWalk_ = 0;
}

void Engine::setInputPlayback(std::shared_ptr<InputPlayback> playback) {
    playback_ = std::move(playback);
    playbackFrame_ = false;
}

Engine::Clock Engine::clock() const {
    return {time_,      unscaledTime_, fixedTime_,    runOnTime_,   deltaTime_, unscaledDeltaTime_,
            timeScale_, frame_,        frameStarted_, gameTimeHeld_};
}

void Engine::setClock(const Clock& c) {
    time_ = c.time;
    unscaledTime_ = c.unscaledTime;
    fixedTime_ = c.fixedTime;
    runOnTime_ = c.runOnTime;
    deltaTime_ = c.deltaTime;
    unscaledDeltaTime_ = c.unscaledDeltaTime;
    timeScale_ = c.timeScale;
    frame_ = c.frame;
    frameStarted_ = c.frameStarted;
    gameTimeHeld_ = c.gameTimeHeld;
}

std::unique_ptr<PrefsStore> Engine::swapPrefs(std::unique_ptr<PrefsStore> store) {
    // The trace of writes follows the store in use; the outgoing store's writes are saved now, and
    // the incoming one batches like the store it replaces (the frame's end commits it).
    store->onWrite = prefs_->onWrite;
    prefs_->commitBatch();
    std::swap(store, prefs_);
    prefs_->beginBatch();
    return store;
}

void Engine::advanceTime(double dt) {
    // A played-back frame has the delta it was recorded with, whatever its driver says.
    playbackFrame_ = false;
    if (playback_ && !playback_->finished()) {
        double recorded = dt;
        if (playback_->next(recorded, playbackInput_)) {
            dt = recorded;
            playbackFrame_ = true;
        }
    }
    if (frameStarted_) ++frame_;
    // Game time of frame n is the sum of the frame times before it.
    timeBefore_ = time_;
    unscaledBefore_ = unscaledTime_;
    const double scaled = gameTimeHeld_ ? 0.0 : dt * timeScale_;
    if (frameStarted_) {
        time_ += scaled;
        runOnTime_ += dt * timeScale_;
        unscaledTime_ += dt;
    }
    frameStarted_ = true;
    unscaledDeltaTime_ = static_cast<float>(dt);
    frameDelta_ = dt;
    deltaTime_ = static_cast<float>(scaled);
    timeAdvanced_ = true;
}

void Engine::frame(double dt) {
    advanceTime(dt);
    runFrame();
}

void Engine::runFrame() {
    if (!timeAdvanced_) advanceTime(unscaledDeltaTime_ > 0 ? unscaledDeltaTime_ : 1.0 / 60.0);
    timeAdvanced_ = false;
    const double timeBefore = timeBefore_, unscaledBefore = unscaledBefore_;
    // A frame's progress writes reach the file in one transaction: one sync, not one per value.
    prefs_->beginBatch();

    // 1. input
    inputQueue_.buildFrame(input_);
    if (playbackFrame_) {
        // The recorded input is what the game got, after any block.
        input_ = playbackInput_;
    } else if (inputBlocked && inputBlocked()) {
        input_.touches.clear();
        input_.mouseDown.fill(false);
        input_.mouseUp.fill(false);
        input_.mouseHeld.fill(false);
        input_.keyDown.fill(false);
        input_.keyHeld.fill(false);
        input_.gamepad = Gamepad{};
        input_.tiltDegrees = 0;
    }
    if (onFrameInput) onFrameInput(frameDelta_, input_);
    handleUiClicks();

    // 2. fixed steps
    if (timeScale_ > 0) {
        // At most kMaxFixedSteps a frame (a window's longest frame needs 17): a frame that falls further
        // behind lets the rest go rather than take ever longer to catch up.
        int steps = 0;
        while (fixedTime_ + kFixedStep <= time_ + 1e-9) {
            if (steps++ == kMaxFixedSteps) {
                fixedTime_ = time_;
                break;
            }
            fixedTime_ += kFixedStep;
            runPass(kHookFixed, [](Component& c) { c.fixedUpdate(); });
            physics_->step(kFixedStep);
        }
    }

    // 3. first frames
    runStarts();

    // 4. every frame
    runPass(kHookUpdate, [](Component& c) { c.update(); });

    // 5. delayed calls and timed sequences
    scheduler_.run(time_, runOnTime_, frame_);

    // 6. tweens
    // Tweens follow game time, as delayed calls do (unless one asks for unscaled time).
    tweens_.update(time_ - timeBefore, unscaledTime_ - unscaledBefore);

    // 7. after frame
    runPass(kHookLate, [](Component& c) { c.lateUpdate(); });

    // 8. rendering
    if (renderHook) renderHook();

    // 9. GUI pass
    gui_.begin(input_, screenWidth_, screenHeight_,
               input_.pointerDown(0) && pressCaughtAbove(*this, input_.mousePosition, kHudLayer));
    runPass(kHookGui, [this](Component& c) { c.onGUI(gui_); });
    if (guiRenderHook) guiRenderHook();

    syncAudio();
    endOfFrame();
    prefs_->commitBatch();
    if (afterFrame) afterFrame();
    if (playbackFrame_ && playback_ && playback_->finished()) {
        playback_.reset();
        playbackFrame_ = false;
        if (onPlaybackEnd) onPlaybackEnd();
    }
}

// The components of objects active in the hierarchy whose class has the hook, in creation order;
// rebuilt between passes after anything became active, inactive, created or destroyed.
void Engine::rebuildHookLists() {
    for (auto& list : hookLists_) list.clear();
    for (Component* c : components_) {
        if (c->destroyed_ || !c->owner_->activeInHierarchy()) continue;
        for (unsigned bit = 0; bit < kHookKinds; ++bit)
            if (c->info_->hooks & (1u << bit)) hookLists_[bit].push_back(c);
    }
    hookListsDirty_ = false;
}

template <class F>
void Engine::runPass(unsigned hook, F&& call) {
    if (hookListsDirty_) rebuildHookLists();
    unsigned bit = 0;
    while ((1u << bit) != hook) ++bit;
    const std::vector<Component*>& list = hookLists_[bit];
    // Objects are destroyed only between frames, so the list's pointers hold for the whole pass.
    const size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        Component* c = list[i];
        if (c->started_ && c->isActiveAndEnabled()) call(*c);
    }
}

void Engine::endOfFrame() {
    if (!toDestroy_.empty()) {
        auto list = std::move(toDestroy_);
        toDestroy_.clear();
        for (auto& r : list)
            if (GameObject* o = r.get()) destroyNow(*o);  // unlinked from its parent in the purge
    }
    purgeDestroyed();
    if (!pendingScene_.empty()) {
        const std::string next = std::move(pendingScene_);
        pendingScene_.clear();
        switchScene(next);
    }
}

// --- physics events ---

// Physics events reach the components of the collider's own object and of the object that owns
// its rigid body (once, when they are the same object).
void Engine::deliverPhysicsEvent(Collider& self, const std::function<void(Component&)>& call) {
    GameObject* own = &self.gameObject();
    Rigidbody* rb = self.attachedRigidbody();
    GameObject* body = rb ? &rb->gameObject() : nullptr;
    auto deliver = [&](GameObject* o) {
        if (!o || o->isDestroyed()) return;
        for (size_t i = 0; i < o->components().size(); ++i) {
            Component* c = o->components()[i].get();
            if (c->isActiveAndEnabled()) call(*c);
        }
    };
    deliver(own);
    if (body != own) deliver(body);
}

void Engine::dispatchTrigger(Collider& trigger, Collider& other, TriggerPhase phase) {
    deliverPhysicsEvent(trigger, [&](Component& c) {
        switch (phase) {
            case TriggerPhase::Enter:
                c.onTriggerEnter(other);
                break;
            case TriggerPhase::Stay:
                c.onTriggerStay(other);
                break;
            case TriggerPhase::Exit:
                c.onTriggerExit(other);
                break;
        }
    });
}

void Engine::dispatchCollision(Collider& self, const Collision& collision) {
    deliverPhysicsEvent(self, [&](Component& c) { c.onCollisionEnter(collision); });
}

}  // namespace br
