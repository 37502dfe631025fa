/*
 * Checks mail link building and four small components: one that disables its node, one that sorts
 * children, one that copies the main camera's rotation and one that feeds random integers to an
 * animator. Most effects appear only after the TestPlayer advances, so the tests change the scene,
 * step, and then compare. The animator behaviour is the exception: it is a plain object whose
 * callbacks are called by hand.
 */
#include "core/extra/small_behaviours.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"

namespace SmallBehavioursTests {

TEST(EmailUtilsTest, LinksAreFormattedFromEscapedParts) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    // A space becomes %20 and not a plus, hex digits are upper case, and the marks - _ . ~ pass
    // unchanged. Text outside ASCII is escaped byte by byte, so one accented letter gives two
    // escapes.
    const Case cases[] = {
        {"a b+c", "a%20b%2Bc"},
        {"Crash: x=1&y", "Crash%3A%20x%3D1%26y"},
        {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},  // UTF-8 bytes
        {"safe-_.~Az09", "safe-_.~Az09"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Corvel::EmailUtils::EscapeUrl(c.text), c.escaped);
        EXPECT_EQ(Corvel::Extended::Email::EmailUtils::EscapeUrl(c.text), c.escaped);
    }
    // Nothing is escaped by the formatter itself.
    EXPECT_EQ(Corvel::EmailUtils::FormatEmailUrl("help@example.com", "a b"), "mailto:help@example.com?subject=a b");
    // Only the subject went through EscapeUrl. The & in the body arrives as it is, so callers must
    // escape each part before formatting.
    EXPECT_EQ(Corvel::EmailUtils::FormatEmailUrl("h@e", Corvel::EmailUtils::EscapeUrl("Hi there"), "x&y"),
              "mailto:h@e?subject=Hi%20there&body=x&y");
}

TEST(SmallBehavioursTest, ObjectDisableAndSortChildren) {
    Engine::TestPlayer player;
    Engine::SceneNode& hidden = Engine::SceneNode::Create("Hidden");
    hidden.AddComponent<Corvel::ObjectDisable>();
    // No step has run yet: adding the component is enough to switch the node off.
    EXPECT_FALSE(hidden.activeSelf());

    Engine::SceneNode& parent = Engine::SceneNode::Create("Parent");
    for (const char* name : {"c", "a", "B"}) {
        Engine::SceneNode::Create(name).transform().SetParent(&parent.transform());
    }
    auto& sorter = parent.AddComponent<Corvel::SortChilndren>();
    // Natural order ignores case here: a, B, c. An ordinal comparison would put the upper-case B
    // first.
    sorter.naturalCompare = true;
    player.Step();
    EXPECT_EQ(sorter.childCount, 3);
    EXPECT_EQ(parent.transform().GetChild(0).sceneNode().name(), "a");
    EXPECT_EQ(parent.transform().GetChild(1).sceneNode().name(), "B");
    EXPECT_EQ(parent.transform().GetChild(2).sceneNode().name(), "c");
    // A child added later is sorted in the next frame.
    Engine::SceneNode::Create("A0").transform().SetParent(&parent.transform());
    player.Step();
    EXPECT_EQ(sorter.childCount, 4);
    // The order is now a, A0, B, c, so the new child moved from the end to index 1.
    EXPECT_EQ(parent.transform().GetChild(1).sceneNode().name(), "A0");
}

TEST(SmallBehavioursTest, LookAtCameraFacesTheWayTheMainCameraFacesOnceThereIsOne) {
    Engine::TestPlayer player;
    Engine::SceneNode& label = Engine::SceneNode::Create("Label");
    label.transform().set_position(Engine::Vector3(1, 2, 3));
    label.AddComponent<Corvel::LookAtCamera>();
    player.Step();  // no main camera yet: nothing turns
    EXPECT_EQ(label.transform().rotation(), Engine::Quaternion::identity);

    Engine::SceneNode& eye = Engine::SceneNode::Create("Eye");
    // The tag has to be there for the camera to count as the main one.
    eye.set_tag("MainCamera");
    eye.AddComponent<Engine::Camera>();
    eye.transform().set_rotation(Engine::Quaternion::Euler(10, 30, 0));
    player.Step();
    const Engine::Quaternion faced = label.transform().rotation();
    EXPECT_NEAR(Engine::Quaternion::Angle(faced, eye.transform().rotation()), 0.0f, 0.01f);
    EXPECT_EQ(label.transform().position(), Engine::Vector3(1, 2, 3));
    // The camera turning later is followed; its destruction leaves the last rotation.
    eye.transform().set_rotation(Engine::Quaternion::Euler(0, 90, 0));
    player.Step();
    EXPECT_NEAR(Engine::Quaternion::Angle(label.transform().rotation(), eye.transform().rotation()), 0.0f, 0.01f);
    const Engine::Quaternion last = label.transform().rotation();
    Engine::Object::Destroy(&eye);
    // Destroy is delayed, so more than one frame is run to include an update without any camera.
    player.Frames(2);
    EXPECT_NEAR(Engine::Quaternion::Angle(label.transform().rotation(), last), 0.0f, 0.01f);
}

TEST(SmallBehavioursTest, AnimationRandomIntegerSetsAValueInItsHalfOpenRange) {
    Engine::TestPlayer player;
    Engine::SceneNode& node = Engine::SceneNode::Create("Rider");
    Engine::Animator& animator = node.AddComponent<Engine::Animator>();
    Corvel::Brolt::AnimationRandomInteger behaviour;
    behaviour.min = 0;
    behaviour.max = 3;
    behaviour.name = "Idle";
    std::set<int32_t> seen;
    // Even rounds use the state callback and odd rounds the state machine callback; both must draw
    // and write. With three possible values, 200 draws miss one of them with negligible
    // probability, so comparing the whole set is stable. The value 3 must not appear, as max is
    // exclusive.
    for (int32_t i = 0; i < 200; ++i) {
        if (i % 2 == 0) {
            behaviour.OnStateEnter(animator);
        } else {
            behaviour.OnStateMachineEnter(animator);
        }
        seen.insert(animator.GetInteger("Idle"));
    }
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 2}));
    // Each callback writes the parameter exactly once, even when the drawn value equals the
    // previous one.
    EXPECT_EQ(animator.integerSetCount(), 200);
}

}  // namespace SmallBehavioursTests
