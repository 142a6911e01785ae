#pragma once
// The bus controller of the level scene. Its static fields are the level and run values that the
// components of the game share across scenes.
#include <optional>
#include <string>
#include <vector>

#include "level/StopRating.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Render.h"
#include "platform/time/Sequence.h"
#include "platform/ui/Ui.h"

class JControlledCar : public br::Component {
public:
    static inline int camview = 0;  // 1 behind, 2 back, 3 top, 4 stop
    static inline float timeseconds = 0;
    static inline std::optional<std::string> myLevelname;
    static inline int CurrentLevelNew = 100;
    static inline int myTotalScore = 0;
    static inline int CurrentTheme = 1;
    static inline int CurrentThemeLevel = 1;
    static inline std::optional<std::string> selectedbike;
    static inline bool gamepause = false;
    static inline br::Ref<br::GameObject> CubeCamara;
    static inline br::Ref<br::GameObject> BackViewCamara;
    static inline br::Ref<br::GameObject> levelCompleteCamera;
    static inline br::Ref<br::GameObject> topviewcamera;
    static inline br::Ref<br::GameObject> levelfailpage;
    static inline br::Ref<br::GameObject> GameCam;
    static inline br::Ref<br::GameObject> Sound_LevalFail;
    static inline bool Is_PlayGUI = false;
    static inline bool started = false;
    static inline bool ispaused = false;
    static inline float moveCamPos = 0;
    static inline br::Ref<JControlledCar> mee;
    static inline bool disableLoadDrag = false;
    static inline int StopsReached = 0;
    static inline int crashPointsNum = 0;
    // This attempt's account for the level-complete screen: the fares paid and each served
    // stop's marks, in stop order.
    static inline int dollarsThisRun = 0;
    static inline std::vector<int> stopMarks;

    br::Ref<br::GameObject> CharactersInBus;  // seated passengers, shown only at a stop
    br::TextureHandle camsymbol;              // picture of the camera button
    bool isbrake = false;
    float steeringangle = 0.0f;
    br::Ref<br::GameObject> BGSound;  // "Main Camera", which plays the background sound

    // Once decided, the outcome of the attempt is final: a failed level earns nothing and a level
    // on its way to the level-complete screen can no longer fail.
    enum class Outcome { Open, Failed, Finishing };
    Outcome outcome = Outcome::Open;
    // Loose obstacles (a cone with a body of its own) already run down: pushed along or bouncing
    // off the bus, a knocked cone touches it again and again, but it was one crash.
    std::vector<br::Ref<br::GameObject>> knockedProps;
    std::optional<double> lastCrashAt;  // game time of the last counted crash

    // Every counted crash of the bus passes here, and only here (the crash count, its sound, the
    // fail at the third); contacts within a second of the last counted crash are part of it.
    void countCrash();
    // The bus has run into scenery at `speed` (m/s, against it): a thud or scrape and a shake as
    // hard as the knock, no crash.
    void knockScenery(float speed);
    std::optional<double> lastKnockAt;

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const br::Collision& collision) override;
    void onTriggerEnter(br::Collider& other) override;
    void onGUI(br::Gui& gui) override;

    void LevelFail();
    // The level has failed (also by the empty-tank barrier, which shows the fail page itself): the
    // bus is held, the pending stop, fare and level end are called off, and nothing more counts.
    void holdAfterFail();
    // The live bus's level has failed / its outcome (fail or finish) is decided.
    static bool levelFailed();
    static bool levelOver();
    void stopTrainSound();
    void CallLevelComplete();
    // The bus-stop sequence: reached, begins, released.
    void BreakButtonFun();
    void callMeNow();
    void StopMove1();
    void pauseAnimFun();
    void clickAnim(br::ScreenTexture& guiTxt, float XX, float YY);
    br::Sequence wait(float sec);

    // The level's stop count, or 0 when "CurrentLevel" names no level; whether every one of them
    // has been served in this attempt.
    static int stopsOfLevel();
    static bool allStopsServed();
    // The bus's speed in km/h, and how far (metres) its front stands past the stop bar of a
    // parking zone (negative: short of it).
    float speedKmh();
    float frontPastBar(const br::GameObject& zone) const;
    // A fare was paid: counted in this attempt's account.
    static void farePaid(int dollars);

    // The camera button's step: 1 -> 3 -> 1, and 4 -> 1.
    static int nextCameraView(int view);
    // The camera button: a square in the top left corner of the page, page pixels.
    static constexpr float kCameraButtonMargin = 8.0f, kCameraButtonSide = 100.0f;
    // Where the camera button is drawn and pressed, in GUI coordinates (origin top left).
    static br::Rect cameraButtonRect(float screenHeight);
    // Sideways offset that follows the steering: the angle limited to +-130 degrees, over -150.
    static float moveCamPosFor(float steeringDegrees);

private:
    // The moment a stop is served: its rating, the fare rising from it, the attempt's account.
    void stopServed(int stop);
    stoprating::Approach approach_;
    float front_ = 6.0f;  // metres from the bus's origin to its nose
};
