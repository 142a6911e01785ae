#pragma once
// The engine: owns the scene, time, input, sound, physics, the progress store and the services
// the game's components use, and runs one frame at a time in a fixed order:
//
//   1. input (and clicks of UI buttons)
//   2. fixed steps of 0.02 s of game time (none while the time scale is 0): each runs the
//      fixed-step calls, the physics step, then trigger enter/stay/leave and collision events
//   3. first-frame calls of components that have not had theirs (repeated until none are left)
//   4. every-frame calls
//   5. delayed calls and timed sequences that are due
//   6. tweens
//   7. after-frame calls
//   8. rendering
//   9. the GUI pass
//  10. end of frame: objects destroyed during the frame go; a scene change asked for takes effect
//      (the old scene's objects are destroyed, except those marked to survive, then the new one
//      is loaded and its objects are created)
//
// Game time advances by frame time x time scale at the start of every frame but the first (frame
// n of a headless run starts at n/60 s); unscaled time always advances. While the game is held
// (a full-screen advertisement covers it, as the platform's own advertisements pause an app),
// game time stands still whatever the time scale says; the time scale itself is left alone, so
// the game's own pause is as it was when the hold ends.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecording.h"
#include "platform/motion/Physics.h"
#include "platform/render/Animator.h"
#include "platform/render/Render.h"
#include "platform/scene/AssetsDir.h"
#include "platform/scene/Resources.h"
#include "platform/store/PrefsStore.h"
#include "platform/time/Random.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Tween.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Ui.h"

namespace br {

struct EngineConfig {
    int screenWidth = static_cast<int>(kPageWidth);  // pixels; the design page unless told otherwise
    int screenHeight = static_cast<int>(kPageHeight);
    uint64_t seed = 1;
    std::string prefsPath = ":memory:";
    std::string assetsDir = defaultAssetsDir();
    std::string adsPath = defaultAssetsDir() + "/ads.json";
    std::string platform = "desktop";  // or "android"
    bool headless = true;
    bool logToStderr = true;
    // A process that ends right after the engine leaves its objects and parsed files to the system
    // instead of freeing them one by one; their end callbacks still run.
    bool leaveMemoryAtExit = false;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current() { return current_; }
    const EngineConfig& config() const { return config_; }
    bool isAndroid() const { return config_.platform == "android"; }

    // --- services ---
    Input& input() { return input_; }
    InputQueue& inputQueue() { return inputQueue_; }
    Random& random() { return random_; }
    Scheduler& scheduler() { return scheduler_; }
    Tweens& tweens() { return tweens_; }
    Gui& gui() { return gui_; }
    const Gui& gui() const { return gui_; }
    Resources& resources() { return resources_; }
    PrefsStore& prefs() { return *prefs_; }
    AudioBackend& audio() { return *audio_; }
    PhysicsWorld& physics() { return *physics_; }
    void setAudioBackend(std::unique_ptr<AudioBackend> a);
    // Makes the physics world of every engine created from now on (the Bullet backend installs
    // itself here when it is linked in); empty: NullPhysics.
    static inline std::function<std::unique_ptr<PhysicsWorld>()> physicsFactory;

    // --- time ---
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    static constexpr float kFixedStep = 0.02f;
    static constexpr int kMaxFixedSteps = 20;  // per frame
    uint64_t frameCount() const { return frame_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s);
    // The hold: game time, fixed steps, delayed calls, sequences and tweens stand still, except
    // the delayed calls and sequences of objects marked `runsWhileGameHeld` (what serves the
    // advertisements), which count `runOnTime()`: game time that a hold does not stop.
    void holdGameTime(bool held) { gameTimeHeld_ = held; }
    double runOnTime() const { return runOnTime_; }

    // --- sound ---
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v);

    // --- screen ---
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int w, int h);
    // Strips along the edges that a phone's notch, rounded corners or home indicator cover, in
    // screen pixels; the HUD and the menus are laid out inside what is left.
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Insets&) const = default;
    };
    const Insets& safeInsets() const { return safeInsets_; }
    void setSafeInsets(const Insets& insets) { safeInsets_ = insets; }
    // The screen without the insets (origin bottom left); never narrower than one pixel.
    Rect safeArea() const;
    // Screen pixels per point (a CSS pixel in the browser): how large a finger is on this screen.
    float pixelsPerPoint() const { return pixelsPerPoint_; }
    void setPixelsPerPoint(float p) { pixelsPerPoint_ = p > 0.0f ? p : 1.0f; }

    // --- scenes ---
    const std::string& sceneName() const { return sceneName_; }
    bool sceneExists(const std::string& name) const { return resources_.sceneExists(name); }
    // Streaming progress of a scene, 0 to 1: 1 as soon as the scene can be loaded.
    float sceneProgress(const std::string& name) const { return sceneExists(name) ? 1.0f : 0.0f; }
    // Asks for a scene change at the end of this frame. A name that is not a scene leaves the
    // current scene in place, with a log line.
    void loadScene(const std::string& name);
    bool sceneChangePending() const { return !pendingScene_.empty(); }
    // Loads a scene at once (outside a frame: at start-up and in tests). False, with a log line,
    // when it cannot be loaded; the current scene then stays.
    bool loadSceneNow(const std::string& name);
    // The scene's light, sky and fog: its file's "environment", with the keys of the first active
    // SceneEnvironment component laid over it (a level of a night theme under a day scene).
    nlohmann::json sceneEnvironment() const;
    // Called whenever a scene has been loaded, before its first frame.
    std::function<void(const std::string&)> onSceneLoaded;

    // --- objects ---
    GameObject* createObject(const std::string& name, GameObject* parent = nullptr);
    // A prefab from resources/prefabs, placed at a world pose; nullptr (with a log line) if none.
    GameObject* instantiate(const std::string& prefab, const glm::vec3& position, const glm::quat& rotation,
                            GameObject* parent = nullptr);
    // Builds objects from JSON (as in a scene file) under `parent` (or at the root).
    GameObject* instantiateJson(const nlohmann::json& object, const std::string& sourceName,
                                GameObject* parent = nullptr);
    // Destroyed at the end of the frame (with its children).
    void destroy(GameObject* obj);
    void dontDestroyOnLoad(GameObject* obj);

    // Lookups find only objects active in the hierarchy, first in scene order.
    GameObject* find(const std::string& name) const;
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
    // Including inactive objects (for the snapshot and tools). Children still in their file are built
    // on the way where that file may hold the name.
    GameObject* findIncludingInactive(const std::string& name) const;
    template <class T>
    std::vector<T*> findAllComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* roots : {&sceneRoots_, &persistentRoots_})
            for (auto& r : *roots) r->template getComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* findComponent(bool includeInactive = false) const {
        auto all = findAllComponents<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    // findAllComponents<T>() of active objects, scanned again only when the scene's structure
    // changed or one of them was destroyed: for lookups made every frame. The list is valid until
    // the next call for the same T.
    template <class T>
    const std::vector<T*>& activeComponents() const {
        LiveScan& scan = liveScans_[std::type_index(typeid(T))];
        auto* list = static_cast<std::vector<T*>*>(scan.list.get());
        if (!list || scan.version != structureVersion_ ||
            std::any_of(list->begin(), list->end(), [](const T* c) { return c->isDestroyed(); })) {
            auto fresh = std::make_shared<std::vector<T*>>(findAllComponents<T>());
            list = fresh.get();
            scan = {structureVersion_, std::move(fresh)};
        }
        return *list;
    }
    // Visits every object in scene order (scene, then objects that survive scene changes). Including
    // inactive objects, it builds every child still in its file on the way.
    void forEachObject(const std::function<void(GameObject&)>& f, bool includeInactive = true) const;

    // --- the frame ---
    void frame(double unscaledDelta);
    // frame() in two halves, so that a driver can act at the new frame's time before it runs.
    void advanceTime(double unscaledDelta);
    void runFrame();
    // Rendering (step 8) is done by whoever drives the engine (the window); null headless.
    std::function<void()> renderHook;
    // Right after the GUI pass (step 9), while the frame's scene is still the one drawn: the window
    // draws the GUI pass and the pages over it.
    std::function<void()> guiRenderHook;
    // The device's vibration (a phone's, a game controller's rumble) for `milliseconds` at `strength`
    // 0 .. 1; set by the window, null headless.
    std::function<void(int milliseconds, float strength)> vibrate;
    // While it returns true the game gets no input this frame (a full-screen card is open).
    std::function<bool()> inputBlocked;

    // --- a viewer over the game (replays): what the window shows instead of the game's own view ---
    struct ViewOverride {
        bool camera = false;  // draw the scene from `eye` and `rotation` instead of the main camera
        glm::vec3 eye{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool hideGameUi = false;       // leave out the game's screen textures, UI elements and GUI pass
        const Gui* overlay = nullptr;  // drawn over everything
    };
    ViewOverride view;
    // While set, each frame of the window or runner goes to it instead of to one engine frame; it
    // runs as many engine frames as it likes (several, or none while a replay is paused).
    std::function<void(double unscaledDelta)> frameDriver;

    // --- recording and playback of frames ---
    // Called once a frame with its unscaled delta and the input the game gets (after any block).
    std::function<void(double unscaledDelta, const Input&)> onFrameInput;
    // While a playback is set, each frame takes its unscaled delta and its input from it instead of
    // from its driver and the input queue. After the frame that used its last recorded frame it is
    // dropped and onPlaybackEnd is called.
    void setInputPlayback(std::shared_ptr<InputPlayback> playback);
    InputPlayback* inputPlayback() const { return playback_.get(); }
    std::function<void()> onPlaybackEnd;
    // Called in every scene change once the old scene is gone, just before the new scene's objects
    // come alive (and before its "scene" trace line): where a run's starting state is taken or put back.
    std::function<void(const std::string& name)> beforeSceneStarts;
    // The engine's clocks, all of them, so that a run can restart at the very time it was recorded.
    struct Clock {
        double time = 0, unscaledTime = 0, fixedTime = 0, runOnTime = 0;
        float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
        uint64_t frame = 0;
        bool frameStarted = false, gameTimeHeld = false;
        bool operator==(const Clock&) const = default;
    };
    Clock clock() const;
    void setClock(const Clock& c);
    // Puts another progress store in place (a replay's copy) and returns the one that was there.
    std::unique_ptr<PrefsStore> swapPrefs(std::unique_ptr<PrefsStore> store);

    // --- physics events, called by the physics backend during its step ---
    enum class TriggerPhase { Enter, Stay, Exit };
    void dispatchTrigger(Collider& trigger, Collider& other, TriggerPhase phase);
    void dispatchCollision(Collider& self, const Collision& collision);

    // --- diagnostics ---
    // Trace events of the headless runner ("scene", "pref", "sound", "volume", ...).
    std::function<void(const std::string& event, const nlohmann::json& fields)> traceSink;
    // Sees every event before traceSink; false withholds it (a replay gives the recorded answers of the
    // advertisements in place of live ones).
    std::function<bool(const std::string& event, const nlohmann::json& fields)> traceFilter;
    // Runs at the very end of every frame.
    std::function<void()> afterFrame;
    // While set, a replay answers the advertisement requests from its recording: the ad wrapper asks no
    // network and no card opens.
    bool adsFromRecording = false;
    void trace(const std::string& event, const nlohmann::json& fields);
    void logLine(const std::string& text);
    // The lines logged while the engine was made (the progress store's start-up), before a trace could
    // be attached; handed over once.
    std::vector<std::string> takeStartupLog();

    // Counts changes of what is in the live scene (objects activated, deactivated, created,
    // destroyed or moved to another parent, components added), so that systems can cache scans.
    uint64_t structureVersion() const { return structureVersion_; }

private:
    // Objects joining or leaving the live scene, reported by the objects themselves.
    friend class GameObject;
    friend class SceneLoader;
    void objectBecameLive(GameObject& obj);
    // Children of a live object built late take the place of its marker in the component list.
    void childrenBuilt(const std::vector<std::shared_ptr<GameObject>>& children, Component& marker);
    void componentAttached(Component& c);
    void objectsDeactivated();
    void attachRoot(const std::shared_ptr<GameObject>& obj);
    void detachRoot(const std::shared_ptr<GameObject>& obj);
    void structureChanged() {
        hookListsDirty_ = true;
        ++structureVersion_;
    }

    void handleUiClicks();
    // `name`, when given, is the name every match has: unbuilt children that cannot hold it are passed over.
    GameObject* findFirst(const std::function<bool(const GameObject&)>& match, bool includeInactive,
                          const std::string* name = nullptr) const;
    void rebuildHookLists();
    template <class F>
    void runPass(unsigned hook, F&& call);
    GameObject* placeNew(const std::shared_ptr<GameObject>& obj, GameObject* parent, bool keepWorldPose);
    void deliverPhysicsEvent(Collider& self, const std::function<void(Component&)>& call);
    void runStarts();
    void syncAudio();
    void endOfFrame();
    bool switchScene(const std::string& name);
    void destroyNow(GameObject& obj);
    void purgeDestroyed();

    static Engine* current_;
    EngineConfig config_;
    Input input_;
    InputQueue inputQueue_;
    Random random_;
    Scheduler scheduler_;
    Tweens tweens_;
    Gui gui_;
    Resources resources_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<PhysicsWorld> physics_;

    double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0, runOnTime_ = 0;
    bool gameTimeHeld_ = false;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    double frameDelta_ = 0;  // this frame's unscaled delta as its driver gave it
    float timeScale_ = 1.0f;
    float listenerVolume_ = 1.0f;
    uint64_t frame_ = 0;
    bool frameStarted_ = false;
    std::shared_ptr<InputPlayback> playback_;
    bool playbackFrame_ = false;  // this frame's input comes from the playback
    Input playbackInput_;
    bool timeAdvanced_ = false;
    double timeBefore_ = 0, unscaledBefore_ = 0;
    int screenWidth_, screenHeight_;
    Insets safeInsets_;
    float pixelsPerPoint_ = 1.0f;

    std::string sceneName_;
    std::string pendingScene_;
    nlohmann::json environment_;
    std::vector<std::shared_ptr<GameObject>> sceneRoots_;
    std::vector<std::shared_ptr<GameObject>> persistentRoots_;
    std::vector<Component*> components_;  // live components in creation order
    std::vector<Ref<GameObject>> toDestroy_;
    bool needPurge_ = false;
    size_t unstarted_ = 0;  // components created that may still need their first frame
    // Those of them that were disabled or inactive at the last walk, and how many woke since: while
    // none woke and none of these can start, the walk over every component would find nothing.
    std::vector<Component*> waitingStart_;
    size_t wokenSinceWalk_ = 0;
    static constexpr unsigned kHookKinds = 4;
    std::vector<Component*> hookLists_[kHookKinds];
    bool hookListsDirty_ = true;
    std::vector<std::string> startupLog_;
    uint64_t structureVersion_ = 1;
    struct LiveScan {
        uint64_t version = 0;
        std::shared_ptr<void> list;  // std::vector<T*> of the key's T
    };
    mutable std::unordered_map<std::type_index, LiveScan> liveScans_;
    Ref<UIButton> pressedButton_;
};

// The running engine (service locator for the game's components).
inline Engine& engine() {
    return *Engine::current();
}

}  // namespace br
