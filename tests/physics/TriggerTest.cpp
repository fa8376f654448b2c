#include <functional>

#include "PhysicsFixture.h"
#include "TriggerJournal.h"

namespace engine::testing {
namespace {

using Journal = std::vector<std::string>;

// Moves its character controller by a fixed velocity in every fixed step.
class Walker : public Behaviour {
public:
    glm::vec3 velocity{0.f};
    void fixedUpdate() override {
        getComponent<CharacterController>()->move(velocity * Time::deltaTime());
    }
    static void reflect(Reflector<Walker>&) {}
};
REGISTER_BEHAVIOUR(Walker);

// Runs a function on trigger entry.
class OnEntry : public Behaviour {
public:
    std::function<void(Collider&)> action;
    void onTriggerEnter(Collider& other) override { action(other); }
    static void reflect(Reflector<OnEntry>&) {}
};
REGISTER_BEHAVIOUR(OnEntry);

class TriggerTest : public PhysicsTest {
protected:
    void SetUp() override { TriggerJournal::journal.clear(); }

    TriggerJournal& journalOn(SceneObject& object, const std::string& label) {
        auto& journal = object.addComponent<TriggerJournal>();
        journal.label = label;
        return journal;
    }

    SceneObject& volume(const std::string& name, const glm::vec3& position,
                        const glm::vec3& size = {2, 2, 2}) {
        SceneObject& object = place(name, position);
        box(object, size, true);
        journalOn(object, name);
        return object;
    }

    // One fixed step; returns what the journal got in it.
    std::string step() {
        TriggerJournal::journal.clear();
        engine.tick(Clock::fixedStep);
        std::string line;
        for (const std::string& entry : TriggerJournal::journal)
            line += (line.empty() ? "" : ", ") + entry;
        return line;
    }

    // What each step sent, with runs of identical steps written once and quiet steps left out.
    Journal stepsUntil(int count) {
        Journal runs;
        for (int i = 0; i < count; ++i) {
            const std::string line = step();
            if (!line.empty() && (runs.empty() || runs.back() != line)) runs.push_back(line);
        }
        return runs;
    }
};

TEST_F(TriggerTest, WalkingThroughTwoOverlappingVolumesEntersStaysAndExitsInOrder) {
    // A spans x 2..4 and B 3.5..5.5; the player walks from x 0 to 8.
    volume("A", {3, 1, 0});
    volume("B", {4.5f, 1, 0});
    CharacterController& controller = player({0, 0, 0}, 1.8f, 0.3f);
    controller.object().addComponent<Walker>().velocity = {4, 0, 0};

    EXPECT_EQ(stepsUntil(100), (Journal{
                                   "A.enter Player",
                                   "A.stay Player",
                                   "A.stay Player, B.enter Player",
                                   "A.stay Player, B.stay Player",
                                   "B.stay Player, A.exit Player",
                                   "B.stay Player",
                                   "B.exit Player",
                               }));
}

TEST_F(TriggerTest, BothSidesAndTheirBodiesHearOfIt) {
    // A crate body whose child carries the trigger, met by a kinematic body's child collider.
    SceneObject& crate = place("Crate", {0, 0, 0});
    crate.addComponent<RigidBody>().setStatic(true);
    journalOn(crate, "crate");
    SceneObject& zone = place("Zone", {0, 0, 0}, &crate);
    box(zone, {2, 2, 2}, true);
    journalOn(zone, "zone");

    SceneObject& cart = place("Cart", {5, 0, 0});
    cart.addComponent<RigidBody>().setKinematic(true);
    journalOn(cart, "cart");
    SceneObject& bumper = place("Bumper", {0, 0, 0}, &cart);
    box(bumper, {1, 1, 1});
    journalOn(bumper, "bumper");

    EXPECT_EQ(step(), "");
    cart.transform().setLocalPosition({0.5f, 0, 0});
    EXPECT_EQ(step(), "zone.enter Bumper, crate.enter Bumper, bumper.enter Zone, cart.enter Zone");
}

TEST_F(TriggerTest, OnlyPairsWithSomethingMovingAreWatched) {
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> makeOther;
        bool meets;
    };
    const Case cases[] = {
        {"a static box", [](SceneObject&) {}, false},
        {"a static body", [](SceneObject& o) { o.addComponent<RigidBody>().setStatic(true); },
         false},
        {"a kinematic body", [](SceneObject& o) { o.addComponent<RigidBody>().setKinematic(true); },
         true},
        {"a dynamic body floating",
         [](SceneObject& o) { o.addComponent<RigidBody>().setUseGravity(false); }, true},
    };
    for (const Case& c : cases) {
        Engine fresh;
        TriggerJournal::journal.clear();
        SceneObject& zone = fresh.createObject("Zone");
        zone.addComponent<BoxCollider>().setTrigger(true);
        journalOn(zone, "zone");
        SceneObject& other = fresh.createObject("Other");
        other.addComponent<BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
        c.makeOther(other);
        fresh.tick(Clock::fixedStep);
        EXPECT_EQ(TriggerJournal::journal.size(), c.meets ? 1u : 0u) << c.what;
    }
}

TEST_F(TriggerTest, TheControllerDoesNotMeetItsOwnChildVolume) {
    // The player carries its own interaction volume; it meets the door's, not the capsule.
    CharacterController& controller = player({0, 0, 0});
    SceneObject& reach = place("Reach", {0, 0, 0}, &controller.object());
    box(reach, {1, 1, 1}, true);
    journalOn(reach, "reach");
    volume("Door", {0, 1, 0.5f});
    EXPECT_EQ(step(), "reach.enter Door, Door.enter Reach, Door.enter Player");
}

TEST_F(TriggerTest, TeleportingIntoAVolumeEntersAtTheNextFixedStep) {
    volume("Zone", {10, 1, 0});
    CharacterController& controller = player({0, 0, 0});
    EXPECT_EQ(step(), "");
    controller.transform().setPosition({10, 1, 0});
    EXPECT_EQ(step(), "Zone.enter Player");
    EXPECT_EQ(step(), "Zone.stay Player");
}

// Disabling a collider or deactivating an object inside a volume ends the pair without an exit;
// coming back inside enters again.
TEST_F(TriggerTest, LeavingTheWorldInsideAVolumeSendsNoExitAndComingBackEntersAgain) {
    SceneObject& zone = volume("Zone", {0, 1, 0});
    CharacterController& controller = player({0, 0, 0});
    journalOn(controller.object(), "player");
    Collider& zoneCollider = *zone.getComponent<BoxCollider>();
    EXPECT_EQ(step(), "Zone.enter Player, player.enter Zone");

    zoneCollider.setEnabled(false);
    EXPECT_EQ(step(), "") << "no exit for a disabled volume";
    zoneCollider.setEnabled(true);
    EXPECT_EQ(step(), "Zone.enter Player, player.enter Zone");

    controller.object().setActive(false);
    EXPECT_EQ(step(), "") << "no exit for a deactivated player";
    controller.object().setActive(true);
    EXPECT_EQ(step(), "Zone.enter Player, player.enter Zone");

    engine.destroy(zone);
    EXPECT_EQ(step(), "") << "no exit for a destroyed volume";
}

TEST_F(TriggerTest, APickupThatRemovesItselfOnEntryStillCountsButSendsNothingMore) {
    // The player stands in a well's volume and walks onto a pickup that a cart also touches; the
    // pickup deactivates itself on entry.
    volume("Well", {0, 1, 0}, {4, 2, 4});
    SceneObject& pickup = volume("Pickup", {0, 1, 0});
    pickup.addComponent<OnEntry>().action = [&](Collider&) { pickup.setActive(false); };
    CharacterController& controller = player({0, 0, 0});
    journalOn(controller.object(), "player");
    SceneObject& cart = place("Cart", {0.5f, 1, 0});
    cart.addComponent<RigidBody>().setKinematic(true);
    box(cart, {0.2f, 0.2f, 0.2f});

    // The player hears of the pickup's entry; the cart's entry, due after it, is dropped.
    EXPECT_EQ(step(),
              "Well.enter Player, player.enter Well, Well.enter Cart, Pickup.enter Player, "
              "player.enter Pickup");
    EXPECT_EQ(step(), "Well.stay Player, player.stay Well, Well.stay Cart") << "and no exit";
}

// Notes its start and its trigger entries, in the order they come.
class StartThenEnter : public Behaviour {
public:
    void start() override { TriggerJournal::journal.push_back("start"); }
    void onTriggerEnter(Collider& other) override {
        TriggerJournal::journal.push_back("enter " + other.object().name());
    }
    static void reflect(Reflector<StartThenEnter>&) {}
};
REGISTER_BEHAVIOUR(StartThenEnter);

// Activates its target in its first fixed step, as a scripted event reveals an object.
class Revealer : public Behaviour {
public:
    Ref<SceneObject> target;
    void fixedUpdate() override {
        if (target) target->setActive(true);
        target = nullptr;
    }
    static void reflect(Reflector<Revealer>&) {}
};
REGISTER_BEHAVIOUR(Revealer);

TEST_F(TriggerTest, AVolumeRevealedDuringAFixedStepStartsBeforeItsFirstEntry) {
    player({0, 0, 0});
    SceneObject& hidden = place("Hidden", {0, 1, 0});
    hidden.setActive(false);
    box(hidden, {2, 2, 2}, true);
    hidden.addComponent<StartThenEnter>();
    place("Script", {0, 0, 0}).addComponent<Revealer>().target = &hidden;
    EXPECT_EQ(step(), "start, enter Player");
}

}  // namespace
}  // namespace engine::testing
