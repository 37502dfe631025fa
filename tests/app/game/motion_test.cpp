#include "app/game/motion.h"

#include <gtest/gtest.h>

#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "utility/reflection/corvel_types.h"

namespace MotionTests {

using Corvel::Brolt::Motion;
using Engine::Quaternion;
using Engine::Vector3;

class MotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        motion._translationFunc = Engine::AnimationCurve::Linear(0, 0, 1, 1);
        motion._rotationFunc = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    }
    Vector3 Position() const { return motion.transform().position(); }

    Engine::TestPlayer player;
    Motion& motion = Engine::SceneNode::Create("Mover").AddComponent<Motion>();
};

TEST_F(MotionTest, EasesFromWhereTheNodeIsAfterAFrameAndLandsExactly) {
    const Quaternion turned = Quaternion::Euler(Vector3(0, 90, 0));
    const Engine::RoutineHandle handle = motion.MoveTo(Vector3(8, 0, 0), turned, 1.0f);
    EXPECT_TRUE(handle.isRunning());
    // Moved by someone else before the move begins: the move starts from here.
    motion.transform().set_position(Vector3(0, 0, 4));
    player.Step(0.25f);
    EXPECT_EQ(Position(), Vector3(0, 0, 4));
    player.Step(0.25f);
    EXPECT_TRUE((Position() - Vector3(2, 0, 3)).magnitude() < 1e-4f) << Position().x;
    player.Step(0.25f);
    EXPECT_TRUE((Position() - Vector3(4, 0, 2)).magnitude() < 1e-4f);
    EXPECT_TRUE(Quaternion::Angle(motion.transform().rotation(), Quaternion::Lerp(Quaternion::identity, turned, 0.5f)) <
                0.01f);
    player.Frames(2, 0.25f);
    EXPECT_EQ(Position(), Vector3(8, 0, 0));
    EXPECT_EQ(motion.transform().rotation(), turned);
    EXPECT_FALSE(handle.isRunning());
}

TEST_F(MotionTest, ASecondMoveReplacesTheFirstAndTargetsAreReadAtTheCall) {
    Engine::SceneNode& target = Engine::SceneNode::Create("Target");
    target.transform().set_position(Vector3(0, 4, 0));
    motion.defaultTime = 2.0f;
    const Engine::RoutineHandle first = motion.MoveTo(Vector3(8, 0, 0), Quaternion::identity, 1.0f);
    player.Frames(3, 0.25f);  // a quarter of the way after the second frame, half after the third
    const Vector3 reached = Position();
    EXPECT_TRUE((reached - Vector3(4, 0, 0)).magnitude() < 1e-4f);

    const Engine::RoutineHandle second = motion.MoveTo(Engine::Ref<Engine::Transform>(&target.transform()));
    target.transform().set_position(Vector3(0, 100, 0));  // read at the call: no effect
    EXPECT_FALSE(first.isRunning());
    player.Step(0.25f);
    EXPECT_EQ(Position(), reached);  // the new move waits a frame and starts here
    player.Frames(4, 0.25f);         // half of the default two seconds
    EXPECT_TRUE((Position() - (reached + (Vector3(0, 4, 0) - reached) * 0.5f)).magnitude() < 1e-4f);
    player.Frames(4, 0.25f);
    EXPECT_EQ(Position(), Vector3(0, 4, 0));
    EXPECT_FALSE(second.isRunning());

    // Stopping the component's routines ends a move where it stands.
    motion.MoveTo(Vector3(0, 0, 0), Quaternion::identity, 1.0f);
    player.Frames(3, 0.25f);
    motion.StopAllRoutines();
    player.Frames(3, 0.25f);
    EXPECT_TRUE((Position() - Vector3(0, 2, 0)).magnitude() < 1e-4f);
}

}  // namespace MotionTests
