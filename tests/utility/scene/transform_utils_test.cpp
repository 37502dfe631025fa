/*
 * Covers the helpers of TransformUtils that walk and change the node hierarchy: paths, ancestors,
 * child lists, sorting and destruction. The tests build small trees and reduce the outcome to a
 * string of names, so that order, count and content are checked together. Several of them change
 * the tree in the middle of a walk, because child sequences are read lazily and have to cope with
 * that. The player in the fixture supplies the frame step that completes deferred destruction.
 */
#include "utility/scene/transform_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "scene_fixture.h"

namespace TransformUtilsTests {

using Corvel::Utils::TransformUtils;
using Engine::SceneNode;
using Engine::Transform;
using SceneTest::Chain;
using SceneTest::ChildNames;
using SceneTest::ChildOf;

// Joins the names with single spaces in the order the sequence delivers them. An empty sequence
// gives an empty string.
std::string Names(const Engine::Enumerable<Transform*>& transforms) {
    std::string text;
    for (Transform* t : transforms) {
        text += (text.empty() ? "" : " ") + t->name();
    }
    return text;
}

class TransformUtilsTest : public ::testing::Test {
protected:
    Engine::TestPlayer player;
};

TEST_F(TransformUtilsTest, PathsAndParentsOfAChain) {
    Chain chain;
    Transform& a = chain.a.transform();
    Transform& b = chain.b.transform();
    Transform& c = chain.c.transform();
    EXPECT_EQ(TransformUtils::GetPath(c), "A/B/C");
    // The path starts just below the given root, so A itself is left out.
    EXPECT_EQ(TransformUtils::GetPath(c, &a), "B/C");
    // When the root is the transform itself, its own name still remains and the path isn't empty.
    EXPECT_EQ(TransformUtils::GetPath(c, &c), "C");
    EXPECT_EQ(TransformUtils::GetPath(a), "A");
    SceneNode& elsewhere = SceneNode::Create("Elsewhere");
    // This root is no ancestor of C, so the climb never meets it and runs to the top, as it does
    // without a root.
    EXPECT_EQ(TransformUtils::GetPath(c, &elsewhere.transform()), "A/B/C");

    EXPECT_TRUE(TransformUtils::IsParentOf(a, c));
    EXPECT_TRUE(TransformUtils::IsParentOf(b, c));
    // A transform doesn't count as its own parent, though any ancestor further up does.
    EXPECT_FALSE(TransformUtils::IsParentOf(c, c));
    EXPECT_FALSE(TransformUtils::IsParentOf(c, a));
    // Ancestors come nearest first, the reverse of their order in a path.
    EXPECT_EQ(Names(TransformUtils::GetParents(c)), "B A");
    EXPECT_EQ(Names(TransformUtils::GetParents(a)), "");
}

TEST_F(TransformUtilsTest, ChildrenInOrderReadingTheCountAtEachStep) {
    SceneNode& parent = SceneNode::Create("P");
    ChildOf(parent, "x");
    ChildOf(parent, "y");
    // The sequence is kept and enumerated twice, and the second time it picks up a child added
    // during the walk.
    const auto children = TransformUtils::GetChildren(parent.transform());
    EXPECT_EQ(Names(children), "x y");

    std::string seen;
    for (Transform* child : children) {
        seen += child->name();
        // The new child is added while the walk stands on the last one. A count taken at the start
        // would end the walk at "xy".
        if (child->name() == "y") ChildOf(parent, "z");
    }
    EXPECT_EQ(seen, "xyz");

    // The list starts with a foreign entry. The result has 3 entries and not 4, which shows that
    // the helper clears the list before filling it.
    std::vector<Transform*> result{&parent.transform()};
    TransformUtils::GetChildren(parent.transform(), result);
    EXPECT_EQ(result.size(), 3u);
    // The predicate picks what is kept: of x, y and z it drops y, so z moves up to index 1.
    TransformUtils::GetChildren(parent.transform(), result, [](Transform* t) { return t->name() != "y"; });
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[1]->name(), "z");
    EXPECT_EQ(TransformUtils::GetChildrenArray(parent.transform()).size(), 3u);

    std::string each;
    TransformUtils::ForEachChildren(parent.transform(), [&](Transform* child) {
        each += child->name();
        // The condition keeps this finite. Adding a child on every visit would give the walk a new
        // child to visit each time.
        if (child->name() == "z") ChildOf(parent, "w");
    });
    EXPECT_EQ(each, "xyzw");
}

TEST_F(TransformUtilsTest, AWalkOfChildrenEndsWhenTheParentGoes) {
    SceneNode& parent = SceneNode::Create("P");
    ChildOf(parent, "x");
    ChildOf(parent, "y");
    std::string seen;
    for (Transform* child : TransformUtils::GetChildren(parent.transform())) {
        // The name has to be read before the parent is destroyed, because the child goes with it.
        // The walk must then stop without reaching y.
        seen += child->name();
        Engine::Object::DestroyImmediate(&parent);
    }
    EXPECT_EQ(seen, "x");
}

TEST_F(TransformUtilsTest, SortChildrenByNameIsStableAndLeavesSortedChildrenAlone) {
    SceneNode& parent = SceneNode::Create("P");
    ChildOf(parent, "b");
    // Two children share the name "a", so their references are kept to tell them apart after
    // sorting.
    SceneNode& firstA = ChildOf(parent, "a");
    ChildOf(parent, "c");
    SceneNode& secondA = ChildOf(parent, "a");
    ChildOf(parent, "B");
    TransformUtils::SortChildrenByName(parent.transform());
    EXPECT_EQ(ChildNames(parent), "a a b B c");
    EXPECT_EQ(firstA.transform().GetSiblingIndex(), 0);
    EXPECT_EQ(secondA.transform().GetSiblingIndex(), 1);

    // Sorting children that are already in order must not swap the two equal names, with the flag
    // set either.
    TransformUtils::SortChildrenByName(parent.transform(), true);
    EXPECT_EQ(firstA.transform().GetSiblingIndex(), 0);
}

// The invariant culture's order, not the bytes' (which put "Zebra" first and "Äpfel" last).
TEST_F(TransformUtilsTest, SortChildrenByNameUsesTheInvariantCulturesOrder) {
    SceneNode& parent = SceneNode::Create("P");
    // The escapes are the UTF-8 bytes of a capital A with diaeresis. Accents and case matter only
    // after the base letters: "apf" comes before "app", which puts that name ahead of both
    // spellings of "apple".
    for (const char* name : {"zoo", "Zebra", "\xC3\x84pfel", "apple", "Apple", "banana"}) ChildOf(parent, name);
    TransformUtils::SortChildrenByName(parent.transform());
    EXPECT_EQ(ChildNames(parent), "\xC3\x84pfel apple Apple banana Zebra zoo");
}

TEST_F(TransformUtilsTest, DestroyChildrenWithDetachingEmptiesTheListAtOnce) {
    SceneNode& parent = SceneNode::Create("P");
    // The reference lets the test ask about the node after it has left its parent and after it has
    // been destroyed.
    Engine::Ref<SceneNode> x(&ChildOf(parent, "x"));
    ChildOf(parent, "y");
    TransformUtils::DestroyChildren(parent.transform());
    EXPECT_EQ(parent.childCount(), 0);
    EXPECT_TRUE(x.IsAlive());  // gone only at the end of the frame
    EXPECT_EQ(x->transform().parent(), nullptr);
    player.Step();
    EXPECT_TRUE(x.IsDestroyed());
}

TEST_F(TransformUtilsTest, DestroyChildrenWithoutDetachingKeepsThemListedUntilTheFrameEnds) {
    SceneNode& parent = SceneNode::Create("P");
    Engine::Ref<SceneNode> x(&ChildOf(parent, "x"));
    ChildOf(parent, "y");
    // Without detaching, the children are merely marked for destruction, so code that runs later
    // in this frame still finds both in the list.
    TransformUtils::DestroyChildren(parent.transform(), false);
    EXPECT_EQ(parent.childCount(), 2);
    EXPECT_TRUE(x.IsAlive());
    player.Step();
    EXPECT_EQ(parent.childCount(), 0);
    EXPECT_TRUE(x.IsDestroyed());
}

}  // namespace TransformUtilsTests
