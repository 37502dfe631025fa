/*
 * Builds the simple bodies and slabs the single-body tests share, and counts log entries by exact
 * text.
 */
#include "bike/single/single_body_fixture.h"

#include <string>

#include "engine/core/log_sink.h"
#include "utility/reflection/corvel_types.h"

namespace SingleBodyTests {

// Registration comes before the test body, so components can be created by type name from data.
void SingleBodyTest::SetUp() { Corvel::RegisterCorvelTypes(); }

Rigidbody& SingleBodyTest::Sphere(std::string_view name, const Vector3& position, float radius) {
    SceneNode& node = SceneNode::Create(std::string(name));
    node.transform().set_position(position);
    node.AddComponent<Engine::SphereCollider>().set_radius(radius);
    return node.AddComponent<Rigidbody>();
}

SceneNode& SingleBodyTest::Slope(const Vector3& point, const Engine::Quaternion& rotation) {
    SceneNode& node = SceneNode::Create("slope");
    node.transform().set_rotation(rotation);
    const Vector3 up = rotation * Vector3::up;
    // The slab is 1 thick, so its centre goes half a unit below `point` along its own tilted up
    // direction.
    node.transform().set_position(point - up * 0.5f);
    node.AddComponent<Engine::BoxCollider>().set_size(Vector3(20, 1, 20));
    return node;
}

int32_t SingleBodyTest::Count(Engine::LogType type, std::string_view message) const {
    int32_t count = 0;
    // Count is const, while the log is reached through a non-const player; the entries are only
    // read.
    for (const Engine::LogEntry& entry : const_cast<Engine::TestPlayer&>(player).log().entries()) {
        if (entry.type == type && entry.message == message) ++count;
    }
    return count;
}

}  // namespace SingleBodyTests
