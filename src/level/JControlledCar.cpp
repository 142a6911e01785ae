#include "level/JControlledCar.h"

#include "platform/Registry.h"

BR_COMPONENT(JControlledCar) {
    c.shared("camview", &JControlledCar::camview)
        .shared("timeseconds", &JControlledCar::timeseconds)
        .shared("myLevelname", &JControlledCar::myLevelname)
        .shared("CurrentLevelNew", &JControlledCar::CurrentLevelNew)
        .shared("myTotalScore", &JControlledCar::myTotalScore)
        .shared("CurrentTheme", &JControlledCar::CurrentTheme)
        .shared("CurrentThemeLevel", &JControlledCar::CurrentThemeLevel)
        .shared("selectedbike", &JControlledCar::selectedbike)
        .shared("gamepause", &JControlledCar::gamepause)
        .shared("CubeCamara", &JControlledCar::CubeCamara)
        .shared("BackViewCamara", &JControlledCar::BackViewCamara)
        .shared("levelCompleteCamera", &JControlledCar::levelCompleteCamera)
        .shared("topviewcamera", &JControlledCar::topviewcamera)
        .shared("levelfailpage", &JControlledCar::levelfailpage)
        .shared("GameCam", &JControlledCar::GameCam)
        .shared("Sound_LevalFail", &JControlledCar::Sound_LevalFail)
        .shared("Is_PlayGUI", &JControlledCar::Is_PlayGUI)
        .shared("started", &JControlledCar::started)
        .shared("ispaused", &JControlledCar::ispaused)
        .shared("moveCamPos", &JControlledCar::moveCamPos)
        .shared("mee", &JControlledCar::mee)
        .shared("disableLoadDrag", &JControlledCar::disableLoadDrag)
        .shared("StopsReached", &JControlledCar::StopsReached)
        .shared("crashPointsNum", &JControlledCar::crashPointsNum);
}
