/*
 * Checks that a trigger volume's event fires when a collider with the chosen tag enters, and not
 * when it stays or leaves. The fixture binds the event to a particle system's Play, so playCount
 * counts the firings, and the test calls the trigger hooks directly with each walker's collider.
 */
#include <gtest/gtest.h>

#include "mission/ColliderEvent.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"

namespace {

// A tripwire whose event plays a burst, so its firings can be counted, and two walkers.
class ColliderEventTest : public ::testing::Test {
protected:
    ColliderEventTest() {
        burst = &engine.createObject("Burst").addComponent<engine::ParticleSystem>();
        engine::SceneObject& wire = engine.createObject("Tripwire");
        wire.addComponent<engine::BoxCollider>().setTrigger(true);
        tripwire = &wire.addComponent<ColliderEvent>();
        tripwire->TriggerTag = "Player";
        // The operation is looked up by name in the class information, so behaviourClass has to be
        // filled in before op is called on it.
        engine::Binding binding;
        binding.target = &burst->object();
        binding.behaviourClass = burst->classInfo();
        binding.operation = binding.behaviourClass->op("Play");
        tripwire->Event.add(binding);
        player = &walker("Player");
        lowerCase = &walker("player");
        engine.tick(0.02);
    }

    engine::Collider& walker(const char* tag) {
        engine::SceneObject& made = engine.createObject(tag);
        made.setTag(tag);
        return made.addComponent<engine::BoxCollider>();
    }

    engine::Engine engine;
    engine::ParticleSystem* burst = nullptr;
    ColliderEvent* tripwire = nullptr;
    engine::Collider* player = nullptr;
    engine::Collider* lowerCase = nullptr;
};

TEST_F(ColliderEventTest, EveryEntryOfTheTagFiresAndNothingElseDoes) {
    tripwire->onTriggerEnter(*player);
    tripwire->onTriggerStay(*player);
    tripwire->onTriggerExit(*player);
    EXPECT_EQ(burst->playCount(), 1);
    tripwire->onTriggerEnter(*player);
    EXPECT_EQ(burst->playCount(), 2);
    // Tags match by case: "player" is not "Player", so the count stays at 2.
    tripwire->onTriggerEnter(*lowerCase);
    EXPECT_EQ(burst->playCount(), 2);
}

}  // namespace
