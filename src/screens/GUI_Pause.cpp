/*
 * Runs the pause page: openPage stops the game by setting the time scale to 0 and starts the
 * intro, update passes pointer presses to MovementControl, and that calls the function of each
 * button hit. Close, Home and Replay all set the time scale back to 1 and take the volume from the
 * picture on the sound button, so that picture serves as the page's own record of whether sound is
 * on.
 */
#include "screens/GUI_Pause.h"

#include "level/JControlledCar.h"
#include "platform/core/Engine.h"
#include "screens/MenuGUI_FT.h"
#include "state/SceneNames.h"

namespace {
void playClick() {
    if (br::GameObject* o = br::engine().find("ButtonSound"))
        if (auto* source = o->getComponent<br::AudioSource>()) source->play();
}
}  // namespace

void GUI_Pause::start() {
    myScript = this;
    // Both ends are included, so 15 pictures can come up.
    FactCount = br::engine().random().rangeInclusive(0, 14);
    showFact();
    if (auto* sound = Btn_Sound.use("GUI_Pause.Btn_Sound")) {
        // Exact comparison is enough for the 0 and 1 that this class sets. At a volume in between,
        // the button keeps the picture it already has.
        const float v = br::engine().listenerVolume();
        if (v == 0.0f)
            sound->texture = Sound_OffTex;
        else if (v == 1.0f)
            sound->texture = Sound_OnTex;
    }
}

// A number outside the list leaves the former picture in place.
void GUI_Pause::showFact() {
    if (auto* fact = Fact.use("GUI_Pause.Fact"))
        if (FactCount >= 0 && FactCount < static_cast<int>(Facts.size())) fact->texture = Facts[FactCount];
}

// The texture itself is the test, so the on and off pictures must differ. A missing button counts
// as sound on.
bool GUI_Pause::soundPictureOff() const {
    auto* sound = Btn_Sound.get();
    return sound && sound->texture == Sound_OffTex;
}

void GUI_Pause::volumeFromPicture() {
    br::engine().setListenerVolume(soundPictureOff() ? 0.0f : 1.0f);
}

// Btn_CloseFun turns each of these states back, so a state added here needs its counterpart there.
void GUI_Pause::openPage() {
    JControlledCar::ispaused = true;
    JControlledCar::Is_PlayGUI = false;
    br::engine().setTimeScale(0.0f);
    gameObject().setActive(true);
    pauseAnimation();
}

void GUI_Pause::pauseAnimation() {
    struct Step {
        const br::Ref<br::ScreenTexture>* element;
        double scaleDelay, fadeDelay;
    };
    // Each fade starts 0.2 s before the scaling of the same element. The last scalings start at
    // 1.6 s and, with the default tween time of 1 s, end at 2.6 s.
    const Step steps[] = {{&Ttl_Pause, 0.6, 0.4}, {&Panel_Pause, 0.8, 0.6}, {&Btn_Reply, 1.0, 0.8},
                          {&Btn_Home, 1.2, 1.0},  {&Btn_Sound, 1.4, 1.2},   {&Btn_Mg, 1.6, 1.4},
                          {&Btn_Close, 1.6, 1.4}};
    auto& tweens = br::engine().tweens();
    // The page opens while the game is paused (time scale 0): its tweens run on unscaled time so
    // that it is complete 2.6 s after the call instead of frozen on its first frame.
    for (const Step& st : steps) {
        auto* element = st.element->use("GUI_Pause element");
        if (!element) continue;
        br::TweenArgs scale;
        scale.delay = st.scaleDelay;
        scale.ease = br::Ease::OutElastic;
        scale.unscaledTime = true;
        tweens.to(element->gameObject(), br::TweenKind::Scale, {0.0f, 0.0f, std::nullopt}, scale);
        br::TweenArgs fade;
        fade.time = 0.5;
        fade.delay = st.fadeDelay;
        fade.ease = br::Ease::InCubic;
        fade.unscaledTime = true;
        tweens.alphaTo(element->gameObject(), 0.5f, fade);
    }
}

void GUI_Pause::update() {
    const br::Input& in = br::engine().input();
    if (in.pointerDown(0)) MovementControl(in.mousePosition);
}

void GUI_Pause::MovementControl(glm::vec2 p) {
    // A button counts only if it is set, active together with its parents, and under the pointer.
    auto hit = [&](const br::Ref<br::ScreenTexture>& t) {
        auto* st = t.get();
        return st && st->gameObject().activeInHierarchy() && st->hitTest(p);
    };
    // Each button is tested on its own, in this order.
    const bool close = hit(Btn_Close), home = hit(Btn_Home), sound = hit(Btn_Sound), more = hit(Btn_Mg),
               replay = hit(Btn_Reply);
    // The hits are all collected before the first handler runs, because Btn_CloseFun deactivates
    // the page and later tests would then fail. Buttons that overlap can each act on the same
    // press.
    if (close) {
        Btn_CloseFun();
        playClick();
    }
    if (home) {
        Btn_HomeFun();
        playClick();
    }
    if (sound) {
        Btn_SoundFun();
        playClick();
    }
    if (more) playClick();  // the page's more-games button only clicks
    if (replay) {
        // A replay is a new attempt, so the crash count is cleared before the scene loads.
        JControlledCar::crashPointsNum = 0;
        Btn_ReplyFun();
        playClick();
    }
}

void GUI_Pause::Btn_CloseFun() {
    gameObject().setActive(false);
    br::engine().setTimeScale(1.0f);
    // The next fact is chosen while closing, so it is already in place when the page opens again.
    FactCount = br::engine().random().rangeInclusive(0, 14);
    showFact();
    JControlledCar::Is_PlayGUI = true;
    JControlledCar::ispaused = false;
    volumeFromPicture();
}

// The time scale belongs to the engine and not to the scene, so it is set back before the menu is
// loaded.
void GUI_Pause::Btn_HomeFun() {
    volumeFromPicture();
    br::engine().setTimeScale(1.0f);
    scenes::loadDirect(scenes::kMenu);
}

// The direction of the switch comes from MenuGUI_FT::Sound, a flag outside this page, and not from
// the picture. Flag, picture and volume are set together, because volumeFromPicture later reads
// the picture alone.
void GUI_Pause::Btn_SoundFun() {
    auto* sound = Btn_Sound.use("GUI_Pause.Btn_Sound");
    if (MenuGUI_FT::Sound) {
        MenuGUI_FT::Sound = false;
        if (sound) sound->texture = Sound_OffTex;
        br::engine().setListenerVolume(0.0f);
    } else {
        MenuGUI_FT::Sound = true;
        if (sound) sound->texture = Sound_OnTex;
        br::engine().setListenerVolume(1.0f);
    }
}

void GUI_Pause::Btn_ReplyFun() {
    volumeFromPicture();
    br::engine().setTimeScale(1.0f);
    // Every level is played in the level scene, so a level name that is no scene of the game
    // (or none at all) replays the scene that is running instead of leaving the game paused.
    const auto& name = JControlledCar::myLevelname;
    if (name && br::engine().sceneExists(*name))
        scenes::loadDirect(*name);
    else
        scenes::loadDirect(br::engine().sceneName());
}

BR_COMPONENT(GUI_Pause) {
    c.field("Ttl_Pause", &GUI_Pause::Ttl_Pause)
        .field("Panel_Pause", &GUI_Pause::Panel_Pause)
        .field("Btn_Close", &GUI_Pause::Btn_Close)
        .field("Btn_Home", &GUI_Pause::Btn_Home)
        .field("Btn_Sound", &GUI_Pause::Btn_Sound)
        .field("Btn_Mg", &GUI_Pause::Btn_Mg)
        .field("Btn_Reply", &GUI_Pause::Btn_Reply)
        .field("Sound_OnTex", &GUI_Pause::Sound_OnTex)
        .field("Sound_OffTex", &GUI_Pause::Sound_OffTex)
        .field("Fact", &GUI_Pause::Fact)
        .field("Facts", &GUI_Pause::Facts)
        .field("FactCount", &GUI_Pause::FactCount)
        .shared("myScript", &GUI_Pause::myScript)
        .op("openPage", &GUI_Pause::openPage)
        .op("pauseAnimation", &GUI_Pause::pauseAnimation)
        .op("Btn_CloseFun", &GUI_Pause::Btn_CloseFun)
        .op("Btn_HomeFun", &GUI_Pause::Btn_HomeFun)
        .op("Btn_SoundFun", &GUI_Pause::Btn_SoundFun)
        .op("Btn_ReplyFun", &GUI_Pause::Btn_ReplyFun);
}
