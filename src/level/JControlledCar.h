#pragma once
// The bus controller of the level scene. Its static fields are the level and run values that the
// components of the game share across scenes.
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"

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
};
