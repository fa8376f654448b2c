/*
 * Checks the human figures, first as prefabs and then as placed in the game's scene. Each prefab
 * is built on its own and its FigureRig is followed to the parts, their parents and their
 * renderers. The placement tests then read the scene "MainGame 1": one tells the zombies' bodies
 * apart by the model on the torso, the other measures where the family stands from the chapel
 * doors. Object names and paths are written out here, so renaming those objects in the content
 * means changing them here too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "platform/ai/EnemyAI.h"
#include "platform/anim/Animator.h"
#include "platform/anim/FigureRig.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"

namespace {

using engine::FigureRig;
using engine::MeshRenderer;
using engine::Ref;
using engine::SceneObject;

// The name is what prefabPath takes. The enemy flag turns on the checks of the root's tag, layer
// and components, and glowingEyes is an exact count, so 0 means that none may glow red.
struct FigurePrefab {
    const char* prefab;
    bool enemy;
    int glowingEyes;
};

// GoogleTest finds this by the argument's namespace and prints the prefab's name for a parameter,
// not the bytes of the struct.
void PrintTo(const FigurePrefab& c, std::ostream* os) {
    *os << c.prefab;
}

class FigurePrefabTest : public ::testing::TestWithParam<FigurePrefab> {
protected:
    // Outlives the built prefab, which is a local of the test body.
    engine::Engine engine;
};

// What shows of a part: its own renderer or those of the pieces it carries, not counting the
// parts jointed below it.
int shownPieces(const SceneObject& part, const FigureRig& rig) {
    int shown = part.getComponent<MeshRenderer>() ? 1 : 0;
    for (const auto& child : part.children()) {
        const SceneObject* piece = child.get();
        // These hang from the torso, so without the skip a torso that shows nothing would pass on
        // the strength of its head or arms.
        if (piece == rig.head.get() || piece == rig.leftArm.get() || piece == rig.rightArm.get())
            continue;
        // Glowing pieces do not count, so a head with nothing but its eyes still shows nothing.
        // Only direct children are looked at.
        if (piece->getComponent<MeshRenderer>() && !piece->getComponent<MeshRenderer>()->emissive)
            ++shown;
    }
    return shown;
}

// Adds 1 for each renderer that is emissive with red above 0.8 and green below 0.3, so a yellow
// glow is not counted. Blue is not looked at.
int glowing(const SceneObject& head) {
    int eyes = 0;
    for (MeshRenderer* renderer : head.getComponentsInChildren<MeshRenderer>(true))
        eyes += renderer->emissive && renderer->color.r > 0.8f && renderer->color.g < 0.3f;
    return eyes;
}

// Each figure is built of its six parts, each placed under the object it hangs from and showing
// something; an enemy keeps what the AI, the gun and the scripts find on its root, and its eyes
// glow red.
TEST_P(FigurePrefabTest, IsBuiltOfItsPartsUnderTheFigure) {
    const FigurePrefab& c = GetParam();
    std::unique_ptr<SceneObject> root =
        engine::SceneFile::buildPrefab(engine.prefabPath(c.prefab), engine);
    ASSERT_TRUE(root);
    // Searched for from the root down, as the rig need not sit on the root itself.
    FigureRig* rig = root->getComponentInChildren<FigureRig>(true);
    ASSERT_TRUE(rig);
    const std::pair<const char*, const Ref<SceneObject>*> parts[] = {
        {"torso", &rig->torso},       {"head", &rig->head},       {"leftArm", &rig->leftArm},
        {"rightArm", &rig->rightArm}, {"leftLeg", &rig->leftLeg}, {"rightLeg", &rig->rightLeg}};
    for (const auto& [name, part] : parts) {
        // Has to stop the test here, because the next lines dereference the part.
        ASSERT_TRUE(*part) << name;
        EXPECT_TRUE(rig->object().isAncestorOf(**part)) << name;
        EXPECT_GE(shownPieces(**part, *rig), 1) << name << " shows nothing";
    }
    for (const SceneObject* upper : {rig->head.get(), rig->leftArm.get(), rig->rightArm.get()})
        EXPECT_EQ(upper->parent(), rig->torso.get()) << upper->name() << " moves with the torso";
    // A negative x scale flips the mesh from right to left.
    EXPECT_LT(rig->leftArm->transform().localScale().x, 0.f)
        << "the left arm is the right's mirror";
    EXPECT_LT(rig->leftLeg->transform().localScale().x, 0.f);
    EXPECT_EQ(glowing(*rig->head), c.glowingEyes);
    if (!c.enemy) return;
    EXPECT_EQ(root->tag(), "Enemy");
    EXPECT_EQ(root->layer(), 9);
    EXPECT_TRUE(root->getComponent<engine::EnemyAI>());
    EXPECT_TRUE(root->getComponent<engine::CharacterController>());
    EXPECT_EQ(root->getComponentInChildren<engine::Animator>(true),
              root->getComponent<engine::Animator>())
        << "the AI's animator is the root's, which the rig reads";
}

// The old man is an enemy whose eyes must not glow. The mother and child are no enemies, so their
// test ends before the checks of the root.
INSTANTIATE_TEST_SUITE_P(Figures, FigurePrefabTest,
                         ::testing::Values(FigurePrefab{"Zombie", true, 2},
                                           FigurePrefab{"ZombieHeavy", true, 2},
                                           FigurePrefab{"OldMan", true, 0},
                                           FigurePrefab{"FigureMother", false, 0},
                                           FigurePrefab{"FigureChild", false, 0}));

// Gives null if there is no rig, no torso or no renderer on the torso itself. Bodies are compared
// by the address of their model, so figures of one body must share one Model within an engine.
const engine::Model* torsoModel(const SceneObject& figure) {
    const FigureRig* rig = figure.getComponentInChildren<FigureRig>(true);
    if (!rig || !rig->torso) return nullptr;
    const MeshRenderer* shown = rig->torso->getComponent<MeshRenderer>();
    return shown ? shown->mesh : nullptr;
}

void collectZombies(const SceneObject& object, const engine::Model* oldMan,
                    std::set<const engine::Model*>& bodies) {
    // The old man has an EnemyAI too, so he is told from the zombies by his model. A zombie
    // without a torso model puts null into the set, and the set then no longer equals the expected
    // two.
    if (object.getComponent<engine::EnemyAI>()) {
        const engine::Model* body = torsoModel(object);
        if (body != oldMan) bodies.insert(body);
    }
    for (const auto& child : object.children())
        collectZombies(*child, oldMan, bodies);
}

// The chapters' hordes are of both bodies, not one zombie copied: each chapter with more than
// one zombie has lean and heavy ones.
TEST(FigurePlacementTest, EachChaptersZombiesComeInBothBodies) {
    engine::Engine engine;
    // The prefab is destroyed as soon as its model is read; the pointer is only compared
    // afterwards, never followed. Prefabs and scene are built with the same engine, which makes
    // the addresses comparable.
    const auto body = [&](const char* prefab) {
        return torsoModel(*engine::SceneFile::buildPrefab(engine.prefabPath(prefab), engine));
    };
    const std::set<const engine::Model*> both{body("Zombie"), body("ZombieHeavy")};
    const engine::Model* oldMan = body("OldMan");
    // If both prefabs had the same model or none, the comparison below would say nothing about a
    // mix.
    ASSERT_EQ(both.size(), 2u);
    ASSERT_FALSE(both.count(nullptr));
    const auto roots = engine::SceneFile::buildScene("MainGame 1", engine);
    for (const char* chapter : {"Mission 2", "Mission 3", "Mission 4", "Mission 5"}) {
        std::set<const engine::Model*> bodies;
        // Chapters are looked for among the direct children of the roots. One that is missing
        // leaves the set empty and so fails as well.
        for (const auto& root : roots) {
            for (const auto& missions : root->children()) {
                if (missions->name() == chapter) collectZombies(*missions, oldMan, bodies);
            }
        }
        EXPECT_EQ(bodies, both) << chapter;
    }
}

// Chapter 4 ends as the chapel's doors open: the family must be there to be seen, just inside
// and in the doorway's view, facing the player, and lit, not at the far altar in the dark.
TEST(FigurePlacementTest, TheFamilyStandsInTheChapelDoorwaysViewAndInALight) {
    engine::Engine engine;
    // Loaded into the engine, not just built, because find looks the objects up there by path.
    ASSERT_TRUE(engine.loadSceneNow("MainGame 1"));
    const SceneObject* chapel = engine.find("/Missions/Mission 4/Chapel");
    const SceneObject* doors = engine.find("/Missions/Mission 4/Chapel/Doors");
    ASSERT_TRUE(chapel && doors);
    const glm::vec3 door = doors->transform().position();
    const glm::vec3 inward = doors->transform().forward();
    const auto lights = chapel->getComponentsInChildren<engine::Light>(true);
    int family = 0;
    for (const char* member : {"Mother", "Child"}) {
        const SceneObject* figure =
            engine.find(std::string("/Missions/Mission 4/Chapel/Nave/Family/") + member);
        ASSERT_TRUE(figure) << member;
        ++family;
        const glm::vec3 at = figure->transform().position();
        const glm::vec3 toDoor = door - at;
        // Taken along the doors' forward, the figure must be more than 2 units beyond them; it
        // must also be less than 8 away in a straight line and less than 1.2 to either side of the
        // middle.
        EXPECT_GT(glm::dot(at - door, inward), 2.f) << member << " stands inside";
        EXPECT_LT(glm::length(toDoor), 8.f) << member << " is near enough to be seen";
        EXPECT_LT(std::abs(glm::dot(at - door, doors->transform().right())), 1.2f)
            << member << " is within the doorway's view";
        // The dot product of two unit vectors is the cosine of the angle between them, so 0.7 lets
        // a figure turn up to about 45 degrees away from the doors.
        EXPECT_GT(glm::dot(figure->transform().forward(), glm::normalize(toDoor)), 0.7f)
            << member << " faces the doors";
        // One light of the chapel nearer than its own range is enough.
        const bool lit = std::any_of(lights.begin(), lights.end(), [&](const engine::Light* light) {
            return glm::length(light->transform().position() - at) < light->range;
        });
        EXPECT_TRUE(lit) << member << " stands in a light";
    }
    EXPECT_EQ(family, 2);
}

}  // namespace
