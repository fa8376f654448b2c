#include "mission/AdditionalFunctionality.h"

#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/TimerManager.h"
#include "platform/physics/Collider.h"

REGISTER_BEHAVIOUR(AdditionalFunctionality);

void AdditionalFunctionality::reflect(engine::Reflector<AdditionalFunctionality>& r) {
    r.field("newMessage", &AdditionalFunctionality::newMessage)
        .field("message", &AdditionalFunctionality::message)
        .field("key", &AdditionalFunctionality::key)
        .field("particle", &AdditionalFunctionality::particle)
        .field("completeOrFailScreen", &AdditionalFunctionality::completeOrFailScreen)
        .field("player", &AdditionalFunctionality::player)
        .field("cutscene", &AdditionalFunctionality::cutscene)
        .field("gamePart", &AdditionalFunctionality::gamePart)
        .field("timer", &AdditionalFunctionality::timer)
        .field("footPrints", &AdditionalFunctionality::footPrints)
        .field("enemy", &AdditionalFunctionality::enemy)
        .op("ShowAdditionalMessage", &AdditionalFunctionality::ShowAdditionalMessage)
        .op("DeactiveFootPrints", &AdditionalFunctionality::DeactiveFootPrints)
        .op("Part1Complete", &AdditionalFunctionality::Part1Complete)
        .op("ShowEnemy", &AdditionalFunctionality::ShowEnemy)
        .op("ShowCompleteScreen", &AdditionalFunctionality::ShowCompleteScreen)
        .op("EnableCollider", &AdditionalFunctionality::EnableCollider)
        .op("DisableParticles", &AdditionalFunctionality::DisableParticles)
        .op("EnableParticles", &AdditionalFunctionality::EnableParticles)
        .op("DisableCollider", &AdditionalFunctionality::DisableCollider)
        .op("EnableKey", &AdditionalFunctionality::EnableKey)
        .op("ChangePlayerPosition", &AdditionalFunctionality::ChangePlayerPosition);
}

// The extra messages go to the game manager's line, whatever the scene set here; without a game
// manager there is no line to write to.
void AdditionalFunctionality::start() {
    message = GameManager::instance ? GameManager::instance->meassage : nullptr;
}

void AdditionalFunctionality::ShowAdditionalMessage() {
    if (!message) return;
    message->text = newMessage;
    message->object().setActive(true);
}

void AdditionalFunctionality::DeactiveFootPrints() {
    engine::show(footPrints, false);
}

// The countdown stops before the enemy comes, and nothing here starts it again.
void AdditionalFunctionality::ShowEnemy() {
    stopCountdown();
    engine::show(enemy, true);
}

void AdditionalFunctionality::ShowCompleteScreen() {
    if (!completeOrFailScreen) return;
    if (LevelManager* level = completeOrFailScreen->getComponent<LevelManager>())
        level->LevelComplete();
}

void AdditionalFunctionality::EnableCollider() {
    if (!key) return;
    if (engine::Collider* collider = key->getComponent<engine::Collider>())
        collider->setEnabled(true);
}

void AdditionalFunctionality::DisableParticles() {
    engine::show(particle, false);
}

void AdditionalFunctionality::EnableParticles() {
    engine::show(particle, true);
}

// The whole key object goes, not only its collider.
void AdditionalFunctionality::DisableCollider() {
    engine::show(key, false);
}

// Absolute: turned twice, the key faces the same way.
void AdditionalFunctionality::ChangePlayerPosition() {
    if (key) key->transform().setRotation(engine::quatFromEuler({0.f, 90.f, 0.f}));
}

void AdditionalFunctionality::stopCountdown() {
    if (timer) timer->timerIsRunning = false;
}

// The countdown stops at once, so the mission cannot be lost to the clock during the wait.
engine::Sequence AdditionalFunctionality::Part1Wait() {
    stopCountdown();
    co_await engine::wait(3.0);
    engine::show(key, false);
    engine::show(player, false);
    engine::show(gamePart, false);
    engine::show(cutscene, true);
}

// The key shows once the door or the bucket started on the same press has finished moving.
engine::Sequence AdditionalFunctionality::WaitToFinishAnimation(
    engine::Ref<engine::SceneObject> revealed) {
    co_await engine::wait(3.0);
    engine::show(revealed, true);
}
