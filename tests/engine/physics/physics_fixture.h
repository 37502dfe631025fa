#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "support/vector_expect.h"

namespace PhysicsTest {

using Engine::BoxCollider;
using Engine::CapsuleCollider;
using Engine::ForceMode;
using Engine::Quaternion;
using Engine::Rigidbody;
using Engine::SceneNode;
using Engine::SphereCollider;
using Engine::Vector3;

using TestSupport::ExpectNear;

inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A fresh player with default physics settings; steps run the world's hook directly
// unless a test needs the frame loop around it.
class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 0.02f;

    Engine::PhysicsWorld& world() { return Engine::PhysicsWorld::Of(player.context()); }
    void StepPhysics(int32_t steps = 1) {
        for (int32_t i = 0; i < steps; ++i) world().Step();
    }

    // A dynamic body with one collider (sphere of radius 0.5 unless given) at `position`.
    Rigidbody& SphereBody(const Vector3& position, float radius = 0.5f) {
        SceneNode& node = SceneNode::Create("ball");
        node.transform().set_position(position);
        node.AddComponent<SphereCollider>().set_radius(radius);
        return node.AddComponent<Rigidbody>();
    }
    Rigidbody& BoxBody(const Vector3& position, const Vector3& size = Vector3::one) {
        SceneNode& node = SceneNode::Create("box");
        node.transform().set_position(position);
        node.AddComponent<BoxCollider>().set_size(size);
        return node.AddComponent<Rigidbody>();
    }
    // A static slab whose top face is at y = top.
    BoxCollider& Ground(float top = 0.0f, int32_t layer = 0) {
        SceneNode& node = SceneNode::Create("ground");
        node.set_layer(layer);
        node.transform().set_position(Vector3(0, top - 0.5f, 0));
        auto& box = node.AddComponent<BoxCollider>();
        box.set_size(Vector3(100, 1, 100));
        return box;
    }

    Engine::TestPlayer player;
};

}  // namespace PhysicsTest
