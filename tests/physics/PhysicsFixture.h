/*
 * Gives physics tests a fresh engine, helpers that put objects and colliders into it, and a way to
 * step it. The helpers build on place(), which creates an object at a position local to its
 * parent; box(), solidBox() and player() add and size colliders. Tests change transforms or
 * components, call frames() to let the engine act on them, then read results back.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace engine::testing {

// A running engine and quick ways to put colliders in it.
class PhysicsTest : public ::testing::Test {
protected:
    SceneObject& place(const std::string& name, const glm::vec3& position,
                       SceneObject* parent = nullptr) {
        SceneObject& object = engine.createObject(name, parent);
        object.transform().setLocalPosition(position);
        return object;
    }

    BoxCollider& box(SceneObject& object, const glm::vec3& size, bool trigger = false) {
        auto& collider = object.addComponent<BoxCollider>();
        collider.setSize(size);
        collider.setTrigger(trigger);
        return collider;
    }

    SceneObject& solidBox(const std::string& name, const glm::vec3& position,
                          const glm::vec3& size) {
        SceneObject& object = place(name, position);
        box(object, size);
        return object;
    }

    // A controller whose capsule stands with its bottom at `feet`.
    CharacterController& player(const glm::vec3& feet, float height = 2.f, float radius = 0.4f) {
        // The object's origin is the middle of the capsule, so feet at y = 0 and height 2 put it
        // at y = 1.
        SceneObject& object = place("Player", feet + glm::vec3(0.f, height / 2.f, 0.f));
        auto& controller = object.addComponent<CharacterController>();
        controller.setRadius(radius);
        controller.setHeight(height);
        return controller;
    }

    // Undoes the half-height lift of player(), so it gives the capsule's bottom while the
    // controller's centre offset is zero.
    glm::vec3 feetOf(const CharacterController& controller) const {
        return controller.transform().position() - glm::vec3(0.f, controller.height() / 2.f, 0.f);
    }

    // Frames of `seconds` each; the engine runs its fixed steps in them.
    void frames(int count, double seconds = Clock::fixedStep) {
        // By default each tick gets exactly one fixed step's worth of time.
        for (int i = 0; i < count; ++i)
            engine.tick(seconds);
    }

    Engine engine;
};

}  // namespace engine::testing
