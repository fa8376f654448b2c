#pragma once

#include "platform/core/Registry.h"

// Steps the shooting tutorial along by the time scale, from the tutorial's controls: the game
// runs again for a second, or for good.
class TutorialManager : public engine::Behaviour {
public:
    void StartShootTutorial();
    void TutorialComplete();

    static void reflect(engine::Reflector<TutorialManager>& r);

private:
    engine::Sequence Wait();
};
