/*
 * Covers scene points that register under a text key while enabled and are then found through
 * static look-ups. A key can hold several points, in the order they were enabled, unless a point
 * asks to be unique. Points tied to a data item put the item's name in front of their own key, so
 * both kinds share one set of keys and a look-up can meet a point of the wrong type.
 */
#include "core/extra/key_point.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_support.h"

namespace KeyPointTests {

using Corvel::KeyPoint;
using Corvel::KeyPointDBItem;
using Corvel::KeyPointUtils;
using Engine::Ref;

class KeyPointTest : public AppTests::ItemDataTest {
protected:
    // A point on a new node, configured before it is enabled.
    template <typename P = KeyPoint>
    P& Point(const std::string& nodeName, const std::string& key, bool unique = false,
             Ref<Corvel::DB::DBItem> item = {}) {
        Engine::SceneNode& node = Engine::SceneNode::Create(nodeName);
        // A point registers when it is enabled, so its key and flags have to be set while the node
        // is inactive; set later, they would come after the registration.
        node.SetActive(false);
        P& point = node.AddComponent<P>();
        point._key = key;
        point._unique = unique;
        // Plain points have no item field, so the assignment is compiled for the item type alone.
        if constexpr (std::is_same_v<P, KeyPointDBItem>) point._item = item;
        node.SetActive(true);
        return point;
    }
    static std::vector<std::string> NodesOf(std::string_view key) {
        std::vector<std::string> names;
        // Held in a local so that the sequence outlives the loop that walks it.
        const auto nodes = KeyPoint::FindAllSceneNodes(key);
        for (const Ref<Engine::SceneNode>& node : *nodes) names.push_back(node->name());
        return names;
    }
};

TEST_F(KeyPointTest, PointsAreFoundByKeyInTheOrderTheyWereEnabled) {
    KeyPoint& unnamed = Point("Gate", "");
    KeyPoint& first = Point("A", "start");
    Point("B", "start");
    EXPECT_EQ(KeyPoint::Find("Gate").get(), &unnamed);  // an empty key: the node's name
    EXPECT_EQ(KeyPoint::Find("start").get(), &first);
    EXPECT_EQ(NodesOf("start"), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(KeyPoint::Find(""));
    // An empty key is refused with no sequence at all, which differs from a sequence without
    // points.
    EXPECT_FALSE(KeyPoint::FindAll("").has_value());
    EXPECT_FALSE(KeyPoint::FindSceneNode("none"));

    // A disabled point is not found; enabled again, it moves to the end.
    first.sceneNode().SetActive(false);
    EXPECT_EQ(NodesOf("start"), (std::vector<std::string>{"B"}));
    first.sceneNode().SetActive(true);
    EXPECT_EQ(NodesOf("start"), (std::vector<std::string>{"B", "A"}));

    // The sequence is read when it is walked.
    auto all = *KeyPoint::FindAll("late");
    Point("C", "late");
    int32_t walked = 0;
    for (const Ref<KeyPoint>& point : all) walked += point ? 1 : 0;
    // The sequence was taken before C existed and still yields it, because it looks the key up
    // during the walk.
    EXPECT_EQ(walked, 1);
}

TEST_F(KeyPointTest, AUniquePointWithATakenKeyRemovesItself) {
    KeyPoint& first = Point("First", "spot", true);
    KeyPoint& second = Point("Second", "spot", true);
    Ref<Engine::SceneNode> secondNode(&second.sceneNode());
    // The second point switches its node off at once, while the node itself goes away with the
    // next step.
    EXPECT_FALSE(secondNode->activeSelf());
    player.Step();
    // The reference turns empty once its node is destroyed, so it can be tested here without
    // touching the dead object.
    EXPECT_FALSE(secondNode);
    EXPECT_EQ(KeyPoint::Find("spot").get(), &first);
    first.sceneNode().SetActive(false);
    // The second point did not take over the key, so disabling the first leaves nothing under it.
    EXPECT_FALSE(KeyPoint::Find("spot"));
}

TEST_F(KeyPointTest, DataItemPointsJoinTheItemNameAndTheirKey) {
    WriteItem("Items/Alpha", "AppTests.AlphaInfo,AppTests", "Alpha");
    WriteLoader(R"([{"name": "Alpha", "path": "Items/Alpha", "guid": "ga"}])");
    Ref<AppTests::AlphaInfo> alpha = Corvel::DB::DBList::GetItem<AppTests::AlphaInfo>("Alpha");
    ASSERT_TRUE(alpha);
    KeyPointDBItem& whole = Point<KeyPointDBItem>("W", "", false, alpha);
    KeyPointDBItem& icon = Point<KeyPointDBItem>("I", "Icon", false, alpha);
    // The "@" is part of this point's own key, which makes the full key "Alpha@Seat".
    KeyPointDBItem& at = Point<KeyPointDBItem>("At", "@Seat", false, alpha);
    EXPECT_EQ(KeyPointDBItem::Find(alpha.get()).get(), &whole);
    EXPECT_EQ(KeyPointDBItem::Find(alpha.get(), "Icon").get(), &icon);
    EXPECT_EQ(KeyPointDBItem::FindSceneNode(alpha.get()).get(), &whole.sceneNode());
    // The utility puts "@" between the name and the key; the point's own key has none.
    EXPECT_FALSE(KeyPointUtils::FindPoint("Alpha", "Icon"));
    // Looks for "Alpha@Seat" and finds this point; Icon, registered as "AlphaIcon", is out of
    // reach for this form.
    EXPECT_EQ(KeyPointUtils::FindPoint(alpha.get(), "Seat").get(), &at);
    EXPECT_EQ(KeyPointUtils::FindPoint(alpha.get()).get(), &whole);
    // A plain point under an item's key is a configuration error.
    Point("Plain", "AlphaBad");
    // The item's name and "Bad" join to "AlphaBad", which finds the plain point; the cast to the
    // item type then throws instead of reporting nothing found.
    EXPECT_THROW(KeyPointDBItem::Find(alpha.get(), "Bad"), Engine::InvalidCastException);
}

}  // namespace KeyPointTests
