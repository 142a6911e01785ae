/*
 * Runs the board shown after a finished level. start raises the unlocked count, records the time,
 * fills the texts, arranges the buttons and starts their intro, and only then advances the current
 * level counters, since the earlier steps need the old values. The texts stay hidden until
 * showTime, which start schedules for 1 s later. Results of the run come from static members of
 * JControlledCar and newsmoothfollow, lasting ones from the prefs.
 */
#include "screens/Levelcomplete.h"

#include <algorithm>

#include "ads/GameConfigs.h"
#include "controls/newsmoothfollow.h"
#include "level/JControlledCar.h"
#include "platform/core/Engine.h"
#include "replay/RunRecord.h"
#include "screens/MenuGUI_FT.h"
#include "screens/ReplayViewer.h"
#include "state/Catalog.h"
#include "state/Progress.h"
#include "state/SceneNames.h"
#include "state/gameEnum.h"

namespace {
// The tallest value text the board's rows take, on the 1280 x 800 page.
constexpr float kValueRowPageFont = 40.0f;

void setTextActive(const br::Ref<br::UIText>& t, bool on) {
    if (auto* text = t.get()) text->gameObject().setActive(on);
}
}  // namespace

// Minutes and seconds are stored under separate keys: seconds decide when the minutes are equal,
// and fewer minutes win outright. Against a stored 2:30, a run of 2:10 is written by the first
// test and one of 1:55 by the second. After the first write the stored minutes equal m, so the
// second test fails.
void Levelcomplete::recordBestTime(int n, int m, int s) {
    auto& prefs = br::engine().prefs();
    const std::string& minKey = gameEnum::bestMinKey(n);
    const std::string& secKey = gameEnum::bestSecKey(n);
    // A level without a key name has no record to keep.
    if (minKey.empty()) return;
    if (m == prefs.getInt(minKey) && prefs.getInt(secKey) >= s) {
        prefs.setInt(minKey, m);
        prefs.setInt(secKey, s);
    }
    if (m < prefs.getInt(minKey)) {
        prefs.setInt(minKey, m);
        prefs.setInt(secKey, s);
    }
}

// The possible marks are counted over the stops that were marked, not over all stops of the level.
// Served 3 of 4 without marks gives "3/4"; marks of 2 and 1 add a star and 3 out of twice
// kBestMarks.
std::string Levelcomplete::stopsText(int served, int stops, const std::vector<int>& marks) {
    std::string text = std::to_string(served) + "/" + std::to_string(stops);
    if (marks.empty()) return text;
    int won = 0;
    for (int m : marks) won += m;
    const int best = static_cast<int>(marks.size()) * stoprating::kBestMarks;
    // The three bytes are a black star in UTF-8.
    return text + "  \xE2\x98\x85 " + std::to_string(won) + "/" + std::to_string(best);
}

void Levelcomplete::start() {
    auto& prefs = br::engine().prefs();
    progress::writeMissingLevelsUnlocked(prefs);
    // Next is hidden after the last level of a theme and in free mode. CurrentThemeLevel is still
    // that of the finished level here, because it is raised at the end of start.
    if (auto* next = Btn_Next.use("Levelcomplete.Btn_Next"))
        next->setActive(JControlledCar::CurrentThemeLevel < catalog::kLevelsPerTheme &&
                        !MenuGUI_FT::freeModeActivated);
    setTextActive(yourTime, false);
    setTextActive(bestTime, false);
    setTextActive(totalMoneyGUI, false);
    setTextActive(stopsServed, false);
    setTextActive(dollarsEarned, false);
    invoke("showTime", 1.0);
    JControlledCar::crashPointsNum = 0;
    // A level without a record gets 100 minutes and 600 seconds, so its first finish in under 100
    // minutes becomes the best. This must come before bestTimeAndTexts, which compares with these
    // values.
    for (int k = 1; k <= catalog::levels(); ++k)
        if (!prefs.hasKey(gameEnum::bestMinKey(k))) prefs.setInt(gameEnum::bestMinKey(k), 100);
    for (int k = 1; k <= catalog::levels(); ++k)
        if (!prefs.hasKey(gameEnum::bestSecKey(k))) prefs.setInt(gameEnum::bestSecKey(k), 600);
    levelcomplete = true;
    const int n = JControlledCar::CurrentLevelNew;
    nextlevel = n;
    // Stays at the largest int instead of overflowing.
    unlocklevel = br::saturatingAdd(n, 1);
    // The count is only raised: finishing level 2 with 5 unlocked leaves it at 5.
    if (prefs.getInt(gameEnum::LevelsUnlocked) < unlocklevel)
        prefs.setInt(gameEnum::LevelsUnlocked, unlocklevel);
    bestTimeAndTexts(n);
    // Comes before the intro, so the buttons already stand in their final places when the tweens
    // start.
    offerReplay();
    introTweens();
    // H div 25 is a size on this screen already: the page scaling must not apply again. On a tall
    // screen the board is fitted to the width, so the size is held to what its rows have room for.
    const br::Engine& e = br::engine();
    // The smaller ratio is the scale at which the whole page fits. On a 1280 x 800 screen it is 1
    // and the font is min(32, 40) = 32; on 720 x 1280 it is 0.5625 and the font is min(51, 22) =
    // 22.
    const float page = std::min(e.screenWidth() / br::kPageWidth, e.screenHeight() / br::kPageHeight);
    const int fontSize = std::min(e.screenHeight() / 25, static_cast<int>(kValueRowPageFont * page));
    for (auto* t : {&bestTime, &yourTime, &totalMoneyGUI, &stopsServed, &dollarsEarned})
        if (auto* text = t->get()) {
            text->fontSize = fontSize;
            text->fontSizeInScreenPixels = true;
        }
    const int theme = JControlledCar::CurrentTheme;
    if (theme >= 1 && theme <= catalog::kThemes) {
        // The counters move on to the next level only for a theme within the range; the stored
        // theme progress is likewise only ever raised.
        JControlledCar::CurrentThemeLevel = br::saturatingAdd(JControlledCar::CurrentThemeLevel, 1);
        JControlledCar::CurrentLevelNew = br::saturatingAdd(JControlledCar::CurrentLevelNew, 1);
        if (prefs.getInt(gameEnum::themeKey(theme)) < JControlledCar::CurrentThemeLevel)
            prefs.setInt(gameEnum::themeKey(theme), JControlledCar::CurrentThemeLevel);
    }
}

// Money, stops and earned dollars are filled in for any n, the times only for a level of the
// catalogue. The record is updated before the best time is read back, so a new best shows at once.
void Levelcomplete::bestTimeAndTexts(int n) {
    auto& prefs = br::engine().prefs();
    if (auto* money = totalMoneyGUI.use("Levelcomplete.totalMoneyGUI"))
        money->text = std::to_string(prefs.getInt(gameEnum::myTotalDollars));
    if (auto* t = stopsServed.get())
        t->text = stopsText(JControlledCar::StopsReached, JControlledCar::stopsOfLevel(),
                            JControlledCar::stopMarks);
    if (auto* t = dollarsEarned.get()) t->text = std::to_string(JControlledCar::dollarsThisRun);
    if (n < 1 || n > catalog::levels()) return;
    const int m = newsmoothfollow::displayMinutes, s = newsmoothfollow::displaySeconds;
    recordBestTime(n, m, s);
    if (auto* t = yourTime.use("Levelcomplete.yourTime")) t->text = progress::clockText(m, s);
    if (auto* t = bestTime.use("Levelcomplete.bestTime"))
        t->text =
            progress::clockText(prefs.getInt(gameEnum::bestMinKey(n)), prefs.getInt(gameEnum::bestSecKey(n)));
}

void Levelcomplete::introTweens() {
    struct Step {
        const br::Ref<br::GameObject>* object;
        double delay;
        br::Ease ease;
    };
    // The buttons follow one another in the order of their row, and the stars come last, 0.2 s
    // apart from 1.4 s on.
    const Step steps[] = {{&board, 0.01, br::Ease::Spring},    {&Ttle_LvlCmplt, 0.05, br::Ease::Spring},
                          {&Btn_Home, 0.2, br::Ease::Spring},  {&Btn_Replay, 0.27, br::Ease::Spring},
                          {&Btn_Next, 0.35, br::Ease::Spring}, {&Btn_Mg, 0.5, br::Ease::Spring},
                          {&Star1, 1.4, br::Ease::OutElastic}, {&Star2, 1.6, br::Ease::OutElastic},
                          {&Star3, 1.8, br::Ease::OutElastic}};
    for (const Step& st : steps) {
        if (auto* o = st.object->use("Levelcomplete intro object")) {
            br::TweenArgs args;
            args.delay = st.delay;
            args.ease = st.ease;
            br::engine().tweens().scaleFrom(*o, 0.0f, args);
        }
    }
}

// With a run to watch, the row of buttons takes "Watch replay" second, all of them centred on the
// page; without one the row stays as the scene lays it out.
void Levelcomplete::offerReplay() {
    br::GameObject* replay = Btn_Replay.get();
    if (!replay) return;
    const bool offered = runs::finishedRun() != nullptr;
    replay->setActive(offered);
    if (!offered) return;
    constexpr float kGap = 18.0f;
    std::vector<br::GameObject*> row;
    // Inactive buttons take no room, so start has to decide about Next before this runs.
    for (const auto* ref : {&Btn_Home, &Btn_Replay, &Btn_Next, &Btn_Mg})
        if (br::GameObject* o = ref->get(); o && o->activeSelf())
            if (o->getComponent<br::UIButton>()) row.push_back(o);
    // Starts at minus one gap because a row has one gap fewer than buttons: two buttons 200 wide
    // give -18 + 218 + 218 = 418, and the row begins at 640 - 209 = 431.
    float width = -kGap;
    for (br::GameObject* o : row) width += o->getComponent<br::UIButton>()->size.x + kGap;
    float x = br::kPageWidth * 0.5f - width * 0.5f;
    for (br::GameObject* o : row) {
        const float w = o->getComponent<br::UIButton>()->size.x;
        glm::vec3 p = o->transform().localPosition();
        // x is the left edge of the button and the position its centre, hence the half width.
        // Height and depth stay as the scene has them.
        p.x = x + w * 0.5f;
        o->transform().setLocalPosition(p);
        x += w + kGap;
    }
}

// The run is looked up again at the click, and its absence is logged instead of opening the
// viewer.
void Levelcomplete::watchReplay() {
    const runs::RunRecord* run = runs::finishedRun();
    if (!run) {
        br::log("Levelcomplete: no recording of the finished run to watch");
        return;
    }
    ReplayViewer::open(br::engine(), *run);
}

// start calls this by its registered name, so that name must stay the same in both places.
void Levelcomplete::showTime() {
    setTextActive(yourTime, true);
    setTextActive(bestTime, true);
    setTextActive(totalMoneyGUI, true);
    setTextActive(stopsServed, true);
    setTextActive(dollarsEarned, true);
}

// The level comes from the prefs, because start has already advanced the counters in
// JControlledCar. With CurrentLevel 4 and 4 unlocked the count becomes 5; with CurrentLevel 2 it
// stays. Levelbtns::startLevel tests this same count.
void Levelcomplete::nextLevel() {
    GameConfigs::requestAd("levelcomplete");
    auto& prefs = br::engine().prefs();
    const int c = prefs.getInt("CurrentLevel");
    if (c >= prefs.getInt("TotalLevelsUnlocked"))
        prefs.setInt("TotalLevelsUnlocked", br::saturatingAdd(c, 1));
    scenes::loadThroughLoading(scenes::kLevelSelection);
}

void Levelcomplete::homeFun() {
    GameConfigs::requestAd("levelcomplete");
    scenes::loadThroughLoading(scenes::kMenu);
}

void Levelcomplete::More() {
    GameConfigs::openMoreGames();
}

BR_COMPONENT(Levelcomplete) {
    c.field("board", &Levelcomplete::board)
        .field("Ttle_LvlCmplt", &Levelcomplete::Ttle_LvlCmplt)
        .field("Btn_Home", &Levelcomplete::Btn_Home)
        .field("Btn_Next", &Levelcomplete::Btn_Next)
        .field("Btn_Mg", &Levelcomplete::Btn_Mg)
        .field("Btn_Replay", &Levelcomplete::Btn_Replay)
        .field("Star1", &Levelcomplete::Star1)
        .field("Star2", &Levelcomplete::Star2)
        .field("Star3", &Levelcomplete::Star3)
        .field("yourTime", &Levelcomplete::yourTime)
        .field("bestTime", &Levelcomplete::bestTime)
        .field("totalMoneyGUI", &Levelcomplete::totalMoneyGUI)
        .field("stopsServed", &Levelcomplete::stopsServed)
        .field("dollarsEarned", &Levelcomplete::dollarsEarned)
        .field("nextlevel", &Levelcomplete::nextlevel)
        .shared("unlocklevel", &Levelcomplete::unlocklevel)
        .shared("levelcomplete", &Levelcomplete::levelcomplete)
        .op("showTime", &Levelcomplete::showTime)
        .op("nextLevel", &Levelcomplete::nextLevel)
        .op("homeFun", &Levelcomplete::homeFun)
        .op("More", &Levelcomplete::More)
        .op("watchReplay", &Levelcomplete::watchReplay);
}
