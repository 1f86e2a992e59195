#pragma once
// Pays gold as a shower of coins: 20 coins burst out of a start point, drift, fly to the gold
// icon and scatter there; each adds its share (the amount div 20) to the gold balance as it
// goes, and the flight's completion runs when its twentieth coin is done, just before that
// coin's share is added. Coin positions are world positions of the screen-space UI (pixels).
//
// A flight may also show a payout that is stored already (the win panel stores the reward when
// the player chooses, so closing the game mid-flight loses nothing): its coins then only bring
// the amount into the balance displays as they land.
//
// Each Play is its own flight: its coins pay its own share and its completion runs exactly once,
// even when another flight overlaps it. A completion that throws still lets the last coin pay.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"

class CurrencyFlyAni : public bt::Behaviour {
public:
    using EndGolFly = std::function<void()>;
    static constexpr int kCoins = 20;

    static inline bt::Ref<CurrencyFlyAni> Instance; // set when created

    // Raised once per flight after its last coin's share is stored, with the gold the flight paid.
    bt::Event<int> Landed;

    // Starts a flight of 20 coins of the template at `url` from `startPos` to `endPos` paying
    // `gold` div 20 per coin. Throws the loader's error, paying nothing, when the template is
    // missing. Returns at once; the flight runs on tweens.
    void Play(const std::string& url, bt::Vec3 startPos, bt::Vec3 endPos, EndGolFly completeCallBack, int gold);
    // The same flight for `gold` already stored (Currency::Change with shownLater): each coin
    // shows its share arriving instead of paying it.
    void PlayPaid(const std::string& url, bt::Vec3 startPos, bt::Vec3 endPos, EndGolFly completeCallBack, int gold);

    void awake() override;
    void onDestroy() override;

private:
    struct Flight {
        EndGolFly endGolFly;
        int curPerGold = 0; // gold per coin
        int curCount = 0;   // coins finished
        bool paid = false;  // the gold is stored already: the coins only show it
        // A flight whose coins are destroyed before they land (the scene is built again) leaves
        // nothing owed to the displays.
        ~Flight();
    };
    using FlightRef = std::shared_ptr<Flight>;

    void launch(const std::string& url, bt::Vec3 startPos, bt::Vec3 endPos, EndGolFly completeCallBack, int gold,
                bool paid);
    // The burst, the flight to the icon and the scatter, chained by tween completions.
    void phaseOne(bt::SceneObject& obj, bt::Vec3 endPos, FlightRef flight);
    void phaseTwo(bt::SceneObject& obj, bt::Vec3 endPos, FlightRef flight);
    void phaseThree(bt::SceneObject& obj, FlightRef flight);
    void finish(bt::SceneObject& obj, const FlightRef& flight);
};
