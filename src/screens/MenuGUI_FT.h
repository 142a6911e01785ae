#pragma once
// The bus selection screen and the game modes: a carousel of the catalogue's buses, buying every
// bus but the first with dollars, and starting play with an owned bus.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "state/Catalog.h"

namespace br {
class UIText;
}

class MenuGUI_FT : public br::Component {
public:
    static inline bool freeModeActivated = false;
    static inline bool Sound = false;  // sound on in level play; toggled by the pause page

    br::SizedList<br::Ref<br::GameObject>, &catalog::busCount> Trucks;  // bus models; exactly one is active
    int TruckCount = 1;    // the bus shown, 1 to catalog::busCount()
    int offeredTruck = 0;  // the bus the open confirm dialog is for; 0: none
    br::Ref<br::GameObject> TruckPlayBtn;
    // Buy buttons of bus 2 onwards, fields Buybtn1, Buybtn2 ... (Buybtn1 buys bus 2).
    std::vector<br::Ref<br::GameObject>> buyButtons =
        std::vector<br::Ref<br::GameObject>>(static_cast<size_t>(std::max(0, catalog::busCount() - 1)));
    br::Ref<br::GameObject> Ttl_Ts, Btn_Next_Ts, Btn_Back_Ts, Btn_Home_Ts;
    br::Ref<br::GameObject> areYouSureObj;
    br::Ref<br::UIText> dialogTitle, dialogText;  // the buy dialog's question and its price
    br::Ref<br::GameObject> NotEnoughMoney;       // horizontal scale 0 while hidden
    br::Ref<br::UIText> myTotalDoll;

    // Price in dollars of bus k (bus 1 is free and always owned); 0 for no bus.
    static int price(int bus);
    // The buy dialog's words for bus k with `balance` dollars: "Buy RED RUNNER?", "$10000 of your $12000".
    static std::string buyQuestion(int bus);
    static std::string buyPrice(int bus, int balance);
    bool dialogOpen() const;

    void start() override;

    void Carrermodebtn();
    void Freemodebtn();
    void BtnNextTs();
    void BtnBackTs();
    void TruckselPlayBtn();
    void openGame();
    void Areyousureyes();
    void Areyousureno();
    void hideNotEnough();
    void showTotalDollars();

private:
    void introTween();
    void showTruck();
    // The arrows that lead nowhere are hidden: back on the first bus, next on the last.
    void updateArrows();
    void updateButtons();
    void writeDollars();
    void showNotEnough();
    br::GameObject* buyButton(int bus) const;
    static bool owned(int bus);
};
