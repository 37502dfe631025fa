/*
 * Covers the integer parameters of Animator, where an unset one reads as 0 and has to be told from
 * a stored 0 by HasInteger.
 */
#include "engine/core/animator.h"

#include <gtest/gtest.h>

#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"

namespace AnimatorTests {

TEST(Animator, IntegerParametersAreSetAndRead) {
    Engine::TestPlayer player;
    auto& animator = Engine::SceneNode::Create("Rider").AddComponent<Engine::Animator>();
    EXPECT_FALSE(animator.HasInteger("IdleIndex"));
    EXPECT_EQ(animator.GetInteger("IdleIndex"), 0);

    animator.SetInteger("IdleIndex", 2);
    animator.SetInteger("Gear", -1);
    animator.SetInteger("IdleIndex", 2);
    EXPECT_TRUE(animator.HasInteger("IdleIndex"));
    EXPECT_EQ(animator.GetInteger("IdleIndex"), 2);
    EXPECT_EQ(animator.GetInteger("Gear"), -1);
    // Calls are counted, not names or changes: IdleIndex twice and Gear once.
    EXPECT_EQ(animator.integerSetCount(), 3);
}

}  // namespace AnimatorTests
