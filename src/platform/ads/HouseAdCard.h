#pragma once
// The full-screen card of the house networks: it promotes another mode of the game and stays
// until the player closes it with its close button (shown after the advertisement's show time)
// or the back key. While a card is open the screen below gets no input and the game's time stands
// still (Engine::holdGameTime).
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace br {
class Engine;
class GameObject;
}  // namespace br

namespace br::ads {

struct Promo {
    std::string title;
    std::string body;
    std::string accent;  // "#RRGGBB"
};

class HouseAdCard {
public:
    explicit HouseAdCard(Engine& engine);
    ~HouseAdCard();
    HouseAdCard(const HouseAdCard&) = delete;
    HouseAdCard& operator=(const HouseAdCard&) = delete;

    // Opens a card on top of any open one. `onClosed` runs when the player closes it.
    void open(const std::string& network, const Promo& promo, double showSeconds,
              std::function<void()> onClosed);
    // Closes the card on top if its show time is over; false otherwise.
    bool closeTop();

private:
    struct Card {
        std::string network;
        Ref<GameObject> root;
        double openedAt = 0;  // unscaled time
        double showSeconds = 0;
        std::function<void()> onClosed;
    };
    // The engine's input filter: true (input withheld from the game) while a card is open.
    bool filterInput();
    bool closable(const Card& c) const;
    void refresh(Card& c);

    Engine& engine_;
    std::vector<Card> cards_;
};

}  // namespace br::ads
