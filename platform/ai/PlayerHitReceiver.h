#pragma once

namespace engine {

// What an enemy's blow lands on: the game puts a behaviour implementing this on the player's
// object (tagged "Player"), and the enemy AI finds it there. The platform knows nothing of the
// game's health rules; the game knows nothing of how enemies decide to strike.
class PlayerHitReceiver {
public:
    virtual ~PlayerHitReceiver() = default;
    virtual void receiveEnemyHit(int damage) = 0;
};

}  // namespace engine
