/*
 * Turns walking into tagged volumes into a prompt and an armed action, which the interaction
 * button then carries out. onTriggerEnter chooses by the volume's tag, and offer() stores the
 * activity and the volume as a pair. Interactable() later switches on that activity, works on that
 * volume and, unless it was the store, ends in finish(), which forgets the volume. Ammo and health
 * skip the button and are taken on entry. Two key flags, set by the pickups, decide whether the
 * castle door and the cupboard are offered or refused. Effects particular to one volume come from
 * the AdditionalFunctionality on its object.
 */
#include "mission/Interacter.h"

#include <initializer_list>
#include <string_view>

#include "combat/BramblePlayerHealth.h"
#include "combat/FPSGun.h"
#include "flow/Progress.h"
#include "flow/SoundManager.h"
#include "mission/AdditionalFunctionality.h"
#include "platform/anim/Tween.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "player/ItemChange.h"

REGISTER_BEHAVIOUR(Interacter);

void Interacter::reflect(engine::Reflector<Interacter>& r) {
    // The key flags are reflected too, so a scene can begin with a key already held. The audio
    // source is not listed: start() looks it up on this object.
    r.field("interactionButton", &Interacter::interactionButton)
        .field("message", &Interacter::message)
        .field("hasDoorKey", &Interacter::hasDoorKey)
        .field("hasCupBoardKey", &Interacter::hasCupBoardKey)
        .field("lanternPickUp", &Interacter::lanternPickUp)
        .field("startingmessage", &Interacter::startingmessage)
        .field("tutorialZombie", &Interacter::tutorialZombie)
        .field("tutorialGunControls", &Interacter::tutorialGunControls)
        .field("trigger", &Interacter::trigger)
        .field("clips", &Interacter::clips)
        .field("gun", &Interacter::gun)
        .field("activityNo", &Interacter::activityNo)
        .op("Interactable", &Interacter::Interactable);
}

namespace {

// Positions in the scene's clips list, so the order of that list matters. playClip stays silent
// for a position the list does not reach.
constexpr std::size_t kPickupClip = 0;
constexpr std::size_t kWellClip = 1;
constexpr std::size_t kDoorClip = 2;

constexpr const char* kDoorRefused =
    "YOU DO NOT HAVE THE KEY TO UNLOCK THIS DOOR, KILL THE OLD MAN TO GET THE KEY";
constexpr const char* kCupboardRefused =
    "YOU DO NOT HAVE THE KEY TO UNLOCK THIS CUPBOARD, FOLLOW THE FOOTPRINTS TO THE WELL TO FIND "
    "THE KEY";
constexpr const char* kOpenDoor = "PRESS THE BUTTON TO OPEN THE DOOR";
constexpr const char* kOpenCupboard = "PRESS THE BUTTON TO OPEN THE CUPBOARD";
constexpr const char* kPickUpKey = "PRESS THE BUTTON TO PICK UP THE KEY";
constexpr const char* kRaiseBucket = "PRESS THE BUTTON TO HIGHER THE BUCKET";
constexpr const char* kPickUpLantern = "PRESS THE BUTTON TO PICKUP THE  LANTERN";
constexpr const char* kPickUpTutorialGun = "PRESS THE BUTTON TO PICKUP THE GUN";
constexpr const char* kBuy = "PRESS THE BUTTON TO BUY FROM STORE";
constexpr const char* kPickUpGun = "PRESS THE BUTTON TO PICKUP THE  GUN";
constexpr const char* kPickUpCarKey = "PRESS THE BUTTON TO PICKUP THE  KEY";
constexpr const char* kDeadBodies =
    "WHY ARE ALL THESE DEADBODIES ARE HERE SOMETHING BAD MUST HAVE HAPPEN HERE OR IT IS THE DOING "
    "OF THE OLD MAN?";
constexpr const char* kCupboardKeyTaken = "NOW I CAN UNLOCK THE CUPBOARD AND GET THE GUN";
constexpr const char* kLanternTaken = "GET OUT OF THE GRAVEYARD THROUGH THE DOOR";
constexpr const char* kTutorialGunTaken =
    "THERE'S SOMEONE ON THE ROAD IT LOOKS LIKE IT IS COMING TO ATTACK DON'T COME CLOSE OR I'LL "
    "SHOOT";
constexpr const char* kGunTaken = "NOW I CAN KILL THE OLD MAN...FOLLOW RED MARKER";

// takeHealth divides by a literal 100 for the bar, so this value gives 100 / 100 = 1, a full bar.
// A different value here needs that divisor changed as well.
constexpr float kFullHealth = 100.f;
// Added with no upper limit: a magazine of 7 becomes 12.
constexpr int kAmmoPerPickup = 5;
constexpr double kTutorialDelay = 5.0;

// The volumes whose button comes back at every physics step the player stands in them; the
// castle door and the cupboard only once their key is held.
constexpr std::string_view kStayTags[] = {"Ammo",          "HealthItem",    "CupboardKey",
                                          "MainGateKey",   "Well",          "LanternPickUp",
                                          "TutorialCheck", "GraveyardDoor", "GunPickUp"};

// Without a sound manager the message still shows, only silently.
void messageSound() {
    if (SoundManager* sounds = SoundManager::instance.get()) sounds->MessageSound();
}

// The volume's collider stops reacting; the object itself stays.
void disableCollider(const engine::SceneObject& volume) {
    if (engine::Collider* collider = volume.getComponent<engine::Collider>())
        collider->setEnabled(false);
}

// Plays the tween of the object at `path`, child indices from the volume; an object or a tween
// missing on the way skips it.
void playTween(const engine::SceneObject& volume, std::initializer_list<int> path) {
    const engine::SceneObject* at = &volume;
    // {0, 1} goes to the volume's child 0 and from there to that object's child 1. Each step is
    // checked before the next one uses it.
    for (int index : path) {
        at = at->child(index);
        if (!at) return;
    }
    if (engine::Tween* tween = at->getComponent<engine::Tween>()) tween->play();
}

// The held-item switcher shows the gun's controls (its button, fire and reload) from now on.
void carryGun() {
    if (firstPerson::ItemChange* items = firstPerson::ItemChange::instance.get())
        items->Carry(firstPerson::ItemChange::kGun);
}

// Hides one part of the volume and leaves the volume's own object active, unlike the two key
// pickups, which switch off the whole object.
void deactivateChild(const engine::SceneObject& volume, int index) {
    if (engine::SceneObject* child = volume.child(index)) child->setActive(false);
}

// Null when the volume has no effects of its own, so each caller tests the result before using it.
AdditionalFunctionality* effectsOf(const engine::SceneObject& volume) {
    return volume.getComponent<AdditionalFunctionality>();
}

}  // namespace

void Interacter::start() {
    audioSource = getComponent<engine::AudioSource>();
    // The opening line is shown through showMessage, not say(), so it comes up without the message
    // sound.
    setText(startingmessage);
    showMessage(true);
}

// ---------------------------------------------------------------------------------------------
// Walking into a volume, standing in it, leaving it

void Interacter::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& volume = other.object();
    // The tags are compared exactly, and a volume whose tag matches no branch changes nothing: the
    // prompt, the button and the armed activity stay as they were.
    const std::string& tag = volume.tag();
    if (tag == "CastleDoorsLocked") {
        enterCastleDoor(volume);
    } else if (tag == "Cupboard") {
        enterCupboard(volume);
    } else if (tag == "CupboardKey") {
        showMessage(false);
        offer(kCupboardKey, volume, kPickUpKey);
    } else if (tag == "MainGateKey") {
        showMessage(false);
        offer(kMainGateKey, volume, kPickUpKey);
    } else if (tag == "Well") {
        offer(kWell, volume, kRaiseBucket);
    } else if (tag == "LanternPickUp") {
        offer(kLantern, volume, kPickUpLantern);
    } else if (tag == "TutorialCheck") {
        showMessage(false);
        offer(kTutorialGun, volume, kPickUpTutorialGun);
    } else if (tag == "Ammo") {
        takeAmmo(volume);
    } else if (tag == "HealthItem") {
        takeHealth(volume);
    } else if (tag == "Store") {
        showMessage(false);
        offer(kStore, volume, kBuy);
    } else if (tag == "GraveyardDoor") {
        showMessage(false);
        offer(kGraveyardDoor, volume, kOpenDoor);
    } else if (tag == "GunPickUp") {
        showMessage(false);
        offer(kGun, volume, kPickUpGun);
    } else if (tag == "CarKey") {
        showMessage(false);
        offer(kCarKey, volume, kPickUpCarKey);
    } else if (tag == "DeadBodies") {
        // Only a remark: no button, no message sound, and the armed activity is left alone.
        setText(kDeadBodies);
        showMessage(true);
    }
}

void Interacter::onTriggerStay(engine::Collider& other) {
    // Brings the button back after something else hid it, such as leaving an overlapping volume.
    // It touches the button alone: the activity and its volume are set on entry, so a press here
    // acts on whatever was last offered.
    if (keepsButtonShown(other.object())) engine::show(interactionButton, true);
}

// Leaving disarms nothing: the activity and the remembered volume stay until the next one.
void Interacter::onTriggerExit(engine::Collider&) {
    // Hides the button whichever volume was left, even if the player still stands in another;
    // onTriggerStay then restores it for the tags that keep it.
    engine::show(interactionButton, false);
    engine::Log::info("Exit");
}

void Interacter::enterCastleDoor(engine::SceneObject& volume) {
    showMessage(false);
    // The refusal returns before offer(), so it neither shows the button nor changes what is
    // armed.
    if (!hasDoorKey) {
        say(kDoorRefused);
        return;
    }
    offer(kCastleDoor, volume, kOpenDoor);
}

// Without the key the activity is armed on whatever volume was remembered before.
void Interacter::enterCupboard(engine::SceneObject& volume) {
    activityNo = kCupboard;
    if (hasCupBoardKey) {
        offer(kCupboard, volume, kOpenCupboard);
        return;
    }
    showMessage(false);
    say(kCupboardRefused);
    AdditionalFunctionality* effects = effectsOf(volume);
    // Turned on with the refusal, and turned off again by openCupboard.
    if (effects && effects->particle) effects->EnableParticles();
}

void Interacter::takeAmmo(engine::SceneObject& volume) {
    playClip(kPickupClip);
    // The gun's object is set by the scene and may be missing or carry no FPSGun; then no rounds
    // are added, but the clip still plays and the volume still goes.
    if (FPSGun* playerGun = gun ? gun->getComponent<FPSGun>() : nullptr)
        playerGun->magazine += kAmmoPerPickup;
    volume.setActive(false);
}

// A refill to full, not an increase.
void Interacter::takeHealth(engine::SceneObject& volume) {
    playClip(kPickupClip);
    // Health is looked for on the direct parent only, so this object must sit immediately under
    // the one that carries BramblePlayerHealth.
    engine::SceneObject* body = object().parent();
    if (BramblePlayerHealth* health = body ? body->getComponent<BramblePlayerHealth>() : nullptr) {
        health->CurrentHealth = kFullHealth;
        // The health field is written directly, so the bar is brought into line here as well.
        if (health->healthBar) health->healthBar->setFillAmount(health->CurrentHealth / 100.f);
    }
    volume.setActive(false);
}

void Interacter::offer(int activity, engine::SceneObject& volume, const char* prompt) {
    // The activity and the volume must change together, because Interactable() reads both. A new
    // offer replaces the previous one, so the button answers for the volume offered last.
    activityNo = activity;
    trigger = &volume;
    setText(prompt);
    engine::show(interactionButton, true);
    showWithSound();
}

bool Interacter::keepsButtonShown(const engine::SceneObject& volume) const {
    const std::string& tag = volume.tag();
    if (tag == "CastleDoorsLocked") return hasDoorKey;
    if (tag == "Cupboard") return hasCupBoardKey;
    // Store and CarKey are not in the list: their button comes from the entry alone and is not
    // restored while the player stands there.
    for (std::string_view stays : kStayTags) {
        if (tag == stays) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The interaction button

// A press with no volume remembered does nothing: every action works on the volume.
void Interacter::Interactable() {
    engine::SceneObject* volume = trigger.get();
    if (!volume) return;
    // Entering the MainGateKey volume arms kMainGateKey with that volume; a press runs
    // pickUpMainGateKey, then finish() clears the volume, so a second press stops at the null
    // check above.
    switch (activityNo) {
        case kCastleDoor:
            openCastleDoor(*volume);
            break;
        case kCupboard:
            openCupboard(*volume);
            break;
        case kCupboardKey:
            pickUpCupboardKey(*volume);
            break;
        case kMainGateKey:
            pickUpMainGateKey(*volume);
            break;
        case kWell:
            raiseBucket(*volume);
            break;
        case kLantern:
            pickUpLantern(*volume);
            break;
        case kTutorialGun:
            pickUpTutorialGun(*volume);
            break;
        case kGraveyardDoor:
            openGraveyardDoor(*volume);
            break;
        case kGun:
            pickUpGun(*volume);
            break;
        case kCarKey:
            pickUpCarKey(*volume);
            break;
        default:  // the store, and what nothing arms
            // Returning skips finish(), so the button stays up and the volume stays remembered.
            return;
    }
    finish();
}

void Interacter::openCastleDoor(engine::SceneObject& volume) {
    showMessage(false);
    // With its collider off, the volume cannot be entered again, so the door is opened once.
    disableCollider(volume);
    playClip(kDoorClip);
    // Children 0 and 1 have a tween each; started one after the other without a wait, they move
    // together.
    playTween(volume, {0});
    playTween(volume, {1});
    if (AdditionalFunctionality* effects = effectsOf(volume)) {
        if (effects->completeOrFailScreen) effects->ShowCompleteScreen();
        if (effects->particle) effects->DisableParticles();
    }
}

void Interacter::openCupboard(engine::SceneObject& volume) {
    showMessage(false);
    // The cupboard's two tweens sit one level deeper than the doors': both are under the volume's
    // child 0.
    playTween(volume, {0, 0});
    playTween(volume, {0, 1});
    disableCollider(volume);
    if (AdditionalFunctionality* effects = effectsOf(volume)) {
        if (effects->particle) effects->DisableParticles();
        effects->ShowAdditionalMessage();
        // This switches on the collider of the effects' key object, not the volume's own, which
        // was switched off above.
        if (effects->key) effects->EnableCollider();
    }
}

void Interacter::pickUpCupboardKey(engine::SceneObject& volume) {
    showMessage(false);
    playClip(kPickupClip);
    disableCollider(volume);
    volume.setActive(false);
    say(kCupboardKeyTaken);
    // Read by enterCupboard, so the cupboard is offered from the next entry on.
    hasCupBoardKey = true;
}

// The entry prompt is shown again with the message sound, unless the volume has a message of
// its own to replace it.
void Interacter::pickUpMainGateKey(engine::SceneObject& volume) {
    playClip(kPickupClip);
    disableCollider(volume);
    volume.setActive(false);
    showWithSound();
    // This is the key the castle door asks for: enterCastleDoor offers the door from the next
    // entry on instead of refusing it.
    hasDoorKey = true;
    if (AdditionalFunctionality* effects = effectsOf(volume)) {
        if (effects->particle) effects->EnableParticles();
        showMessage(false);
        effects->ShowAdditionalMessage();
    }
}

// The prompt comes back silently once the bucket starts up; the key shows when it is up.
void Interacter::raiseBucket(engine::SceneObject& volume) {
    showMessage(false);
    playClip(kWellClip);
    playTween(volume, {0, 0});
    showMessage(true);
    disableCollider(volume);
    if (AdditionalFunctionality* effects = effectsOf(volume)) {
        // EnableKey only starts a 3 second wait and returns, so the particles go off at once while
        // the key is still hidden.
        effects->EnableKey();
        if (effects->particle) effects->DisableParticles();
    }
}

void Interacter::pickUpLantern(engine::SceneObject& volume) {
    showMessage(false);
    playClip(kPickupClip);
    disableCollider(volume);
    deactivateChild(volume, 0);
    if (firstPerson::ItemChange* items = firstPerson::ItemChange::instance.get())
        items->SwitchToLight();
    say(kLanternTaken);
    if (AdditionalFunctionality* effects = effectsOf(volume)) {
        // Needs no test of the key here: EnableCollider does nothing when the key is unset.
        effects->EnableCollider();
        if (effects->particle) effects->EnableParticles();
    }
}

// The volume keeps its collider, so the stay rule shows the button again while the player is
// still inside it.
void Interacter::pickUpTutorialGun(engine::SceneObject& volume) {
    showMessage(false);
    playClip(kPickupClip);
    engine::show(lanternPickUp, false);
    engine::show(interactionButton, false);
    engine::show(tutorialZombie, true);
    carryGun();
    // The wait runs on its own; the lines below are carried out now, so the player reads the new
    // message during the delay.
    startSequence(StartShootTutorial());
    // Despite its name, this turns the effects' key object to 90 degrees about the y axis and does
    // not move the player.
    if (AdditionalFunctionality* effects = effectsOf(volume)) effects->ChangePlayerPosition();
    // Comes after showMessage(false), which would otherwise hide the new text.
    say(kTutorialGunTaken);
}

// The entry prompt stays on screen unless the volume has a message of its own.
void Interacter::openGraveyardDoor(engine::SceneObject& volume) {
    disableCollider(volume);
    playClip(kDoorClip);
    playTween(volume, {0});
    playTween(volume, {1});
    AdditionalFunctionality* effects = effectsOf(volume);
    if (!effects) return;
    // The effects below are not exclusive: each runs if its own reference is set, so one door can
    // reveal a key, complete the level and let an enemy loose on the same press.
    if (effects->key) effects->EnableKey();
    showMessage(false);
    effects->ShowAdditionalMessage();
    if (effects->particle) effects->DisableParticles();
    if (effects->completeOrFailScreen) effects->ShowCompleteScreen();
    if (effects->enemy) effects->ShowEnemy();
    // Needs the player, the mission part and the cut-scene all set. The countdown stops first, and
    // the change to the cut-scene follows 3 seconds later, after this method has returned.
    if (effects->endsMissionPart()) effects->Part1Complete();
}

void Interacter::pickUpGun(engine::SceneObject& volume) {
    showMessage(false);
    playClip(kPickupClip);
    // Unlike the tutorial's gun, this volume stops reacting once used, and no tutorial is started.
    disableCollider(volume);
    deactivateChild(volume, 0);
    carryGun();
    say(kGunTaken);
}

// The car key's volume stays as it is: leaving and coming back arms it again.
void Interacter::pickUpCarKey(engine::SceneObject& volume) {
    showMessage(false);
    playClip(kPickupClip);
    AdditionalFunctionality* effects = effectsOf(volume);
    if (!effects) return;
    effects->ShowAdditionalMessage();
    if (effects->particle) effects->EnableParticles();
    // ShowEnemy also stops the countdown when the volume has a timer, even if no mission part ends
    // here.
    if (effects->enemy) effects->ShowEnemy();
    if (effects->footPrints) effects->DeactiveFootPrints();
    if (effects->endsMissionPart()) {
        engine::Log::info("Working");
        effects->Part1Complete();
    }
}

// Every action that did something ends here; activityNo keeps its value.
void Interacter::finish() {
    engine::show(interactionButton, false);
    // The kept activityNo is harmless without a volume, since Interactable() returns before its
    // switch until the next offer.
    trigger = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Shared steps

void Interacter::showMessage(bool shown) {
    // An unset message line is skipped here and in setText, so a scene without one still gets the
    // buttons, sounds and pickups.
    if (message) message->object().setActive(shown);
}

void Interacter::setText(const std::string& text) {
    // Changes the words but not whether they are seen, so the text can be replaced while the line
    // is hidden.
    if (message) message->text = text;
}

void Interacter::say(const std::string& text) {
    setText(text);
    showWithSound();
}

void Interacter::showWithSound() {
    // The line is shown first and the sound follows, whether or not there is a line to show.
    showMessage(true);
    messageSound();
}

void Interacter::playClip(std::size_t index) {
    // With two clips in the list, the door's position 2 is refused because 2 >= 2, and the door
    // opens in silence.
    if (!audioSource || index >= clips.size()) return;
    // One source serves all the clips, so each new clip takes the place of the one before it.
    audioSource->setClip(clips[index]);
    audioSource->play();
}

// The tutorial's controls come up, and the game freezes, 5 seconds of game time after the gun
// is taken; a pause in between holds the wait.
engine::Sequence Interacter::StartShootTutorial() {
    // Stored ahead of the wait, so the setting does not depend on the delay running out.
    progress::store().setInt(progress::kNewGame, 1);
    co_await engine::wait(kTutorialDelay);
    engine::show(tutorialGunControls, true);
    // The freeze has to come last: wait() counts game time, so a wait placed after it would not
    // end while the scale is 0. This sequence does not set the scale back.
    engine::Time::setTimeScale(0.f);
}
