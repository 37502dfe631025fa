/*
 * Tests the ride unit on a small bike template written as JSON, with no rider record. SetUp writes
 * the template, and Unit() loads it into a new unit, so a bike exists only once a test calls
 * RecreateUnit(). The tests cover lookup by owner id, rebuilding and clearing, copying poses
 * between bone trees, the two preload routines, and add-ons that search for their unit.
 */
#include "race/ride_unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bike/assembly/bike_constructor.h"
#include "bike/bike_data.h"
#include "engine/core/log_entry.h"
#include "engine/core/routine.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "race/support/race_test_support.h"

namespace RideUnitTests {

using Corvel::Brolt::BikeConstructor;
using Corvel::Brolt::RidePlayerType;
using Corvel::Brolt::RideUnit;
using Corvel::Brolt::RideUnitComponent;
using Engine::LogType;
using Engine::SceneNode;
using Engine::Transform;
using Engine::Vector3;

// A unit template's bike: a BikeConstructor root with three renderers, one of which does
// not receive shadows and one of which is inactive.
class RideUnitTest : public RaceTests::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        // The order root, NoShadow, Hidden matters: the expected shadow flags are listed in it.
        Write("Units/Bike.json", R"([{"type": "Engine.SceneNode,Engine", "name": "Bike",
            "components": [{"type": "Corvel.Brolt.BikeConstructor,Corvel.Brolt"}, {"type": "Engine.MeshRenderer,Engine"},
                           {"type": "RaceTests.DynamicProbe,RaceTests"}],
            "children": [
              {"name": "NoShadow", "components": [{"type": "Engine.MeshRenderer,Engine", "fields": {"receiveShadows": false}}]},
              {"name": "Hidden", "active": false, "components": [{"type": "Engine.MeshRenderer,Engine"}]}]}])");
        WriteLoader("[]");
    }
    // An empty owner leaves ridePlayer unset, which gives a unit without an id. The fields are
    // filled while the node is inactive, so they are in place when it wakes.
    RideUnit& Unit(const std::string& owner, bool bikeShadows = true) {
        SceneNode& node = SceneNode::Create("Unit " + owner);
        node.SetActive(false);
        RideUnit& unit = node.AddComponent<RideUnit>();
        unit.bikeTemplate = Engine::Resources::Load<SceneNode>("Units/Bike");
        unit.bikeReceiveShadows = bikeShadows;
        if (!owner.empty()) unit.set_ridePlayer(Player(owner, RidePlayerType::Bot));
        node.SetActive(true);
        unit.Init(std::make_shared<Corvel::Brolt::BikeData>(), nullptr);
        return unit;
    }
    static std::vector<bool> Shadows(const BikeConstructor& bike) {
        std::vector<bool> flags;
        // The argument true takes in inactive children. Without it Hidden would be left out and
        // the list would have two flags, not three.
        for (const Engine::Renderer* r : bike.sceneNode().GetComponentsInChildren<Engine::Renderer>(true)) {
            flags.push_back(r->receiveShadows());
        }
        return flags;
    }
};

TEST_F(RideUnitTest, FindUnitFindsEnabledUnitsByOwnerId) {
    RideUnit& a = Unit("a");
    RideUnit& b = Unit("b");
    Unit("");
    EXPECT_EQ(RideUnit::FindUnit("a"), &a);
    EXPECT_EQ(RideUnit::FindUnit("b"), &b);
    EXPECT_EQ(RideUnit::FindUnit("c"), nullptr);
    // The third unit has no owner, and an empty id must not match it.
    EXPECT_EQ(RideUnit::FindUnit(""), nullptr);
    // Disabling is enough to drop a unit from the lookup; it need not be destroyed.
    b.set_enabled(false);
    EXPECT_EQ(RideUnit::FindUnit("b"), nullptr);
    EXPECT_EQ(a.id(), "a");
}

TEST_F(RideUnitTest, ARespawnBuildsANewBikeWithTheShadowFlagsAndRaisesUnitCleared) {
    struct Row {
        bool unitFlag;
        std::vector<bool> flags;
    };
    // The unit's flag can only take shadows away. With true each renderer keeps its own setting,
    // so NoShadow stays false; with false all three are off.
    const Row rows[] = {{true, {true, false, true}}, {false, {false, false, false}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.unitFlag);
        RideUnit& unit = Unit("a", row.unitFlag);
        int32_t cleared = 0;
        unit.unitCleared.Add([&] { ++cleared; });
        unit.RecreateUnit();
        ASSERT_NE(unit.bike(), nullptr);
        // Raised by the very first build too, when there was no earlier bike to clear. The second
        // build makes it 2 and Clear() makes it 3.
        EXPECT_EQ(cleared, 1);
        EXPECT_EQ(unit.bike()->transform().parent(), &unit.transform());
        EXPECT_EQ(Shadows(*unit.bike()), row.flags);
        EXPECT_EQ(unit.bike()->GetComponent<RaceTests::DynamicProbe>()->stats, 1);
        // Kept only to compare addresses; it must not be dereferenced after the next
        // RecreateUnit().
        const BikeConstructor* first = unit.bike();
        unit.RecreateUnit();
        EXPECT_NE(unit.bike(), first);
        EXPECT_EQ(cleared, 2);
        // Checked without stepping a frame, so the old bike must have left the unit by the time
        // RecreateUnit() returns.
        EXPECT_EQ(unit.transform().childCount(), 1);
        unit.Clear();
        EXPECT_EQ(unit.bike(), nullptr);
        EXPECT_EQ(cleared, 3);
        // Without a rider record nothing is joined, and a crash has no rider to swap.
        unit.RecreateUnit();
        unit.Connect();
        EXPECT_EQ(unit.rider(), nullptr);
        unit.Crash();
        EXPECT_EQ(unit.riderRagdoll(), nullptr);
        // At least one, not an exact number, because the body runs once for each row.
        EXPECT_GE(Count(LogType::Warning, "No rider to crash"), 1);
        EXPECT_GE(Count(LogType::Warning, "No rider data for a"), 1);
    }
}

// Spine is child 0 in the source and child 1 in the target, so matching by index would fail. Tail
// has no partner and is skipped, and Arm keeps its own pose.
TEST_F(RideUnitTest, CopyBonesCopiesByChildNameAndSkipsTheRest) {
    // The return type is spelled out because a lambda would otherwise deduce a plain Transform and
    // return by value instead of by reference.
    auto tree = [](const char* root, std::vector<const char*> children) -> Transform& {
        Transform& top = SceneNode::Create(root).transform();
        for (const char* name : children) SceneNode::Create(name).transform().SetParent(&top, false);
        return top;
    };
    Transform& from = tree("From", {"Spine", "Tail"});
    Transform& to = tree("To", {"Arm", "Spine"});
    from.set_position(Vector3(1, 2, 3));
    from.GetChild(0).set_localPosition(Vector3(0, 1, 0));
    from.GetChild(0).set_localScale(Vector3(2, 2, 2));
    from.GetChild(1).set_localPosition(Vector3(0, 0, 9));
    RideUnit::CopyBones(from, to);
    EXPECT_EQ(to.position(), Vector3(1, 2, 3));
    // The root lands at (1, 2, 3) and Spine's local offset is (0, 1, 0), which gives (1, 3, 3) in
    // the world.
    EXPECT_EQ(to.GetChild(1).position(), Vector3(1, 3, 3));
    EXPECT_EQ(to.GetChild(1).localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(to.GetChild(0).localPosition(), Vector3(0, 0, 0));
}

TEST_F(RideUnitTest, TheObjectPreloadEndsAtOnceWithoutCache) {
    RideUnit& unit = Unit("a");
    Engine::Routine objects = unit.C_PrepareObjectsCache();
    // The first MoveNext already reports the end, so no frame is spent and nothing is parked.
    EXPECT_FALSE(objects.MoveNext());
    // With bike records of no parts and no rider, the asset pre-load holds nothing.
    Engine::Routine assets = unit.C_PrepareAssetsCache();
    // The body is empty because only running the routine to its end matters; the number of frames
    // is not checked.
    while (assets.MoveNext()) {
    }
    EXPECT_TRUE(unit.cacheAssets.empty());
}

TEST_F(RideUnitTest, AnAddOnFindsItsUnitAboveOrStaysDisabled) {
    RideUnit& unit = Unit("a");
    SceneNode& child = SceneNode::Create("AddOn");
    // The parent is set before the component is added, so the unit is already above the add-on
    // when it looks for it.
    child.transform().SetParent(&unit.transform(), false);
    RideUnitComponent& addOn = child.AddComponent<RideUnitComponent>();
    EXPECT_EQ(addOn.unit(), &unit);
    EXPECT_TRUE(addOn.IsMe(unit.ridePlayer()));
    EXPECT_FALSE(addOn.IsOther(unit.ridePlayer()));
    // Another participant of the same id is someone else: identity, not id, counts.
    EXPECT_TRUE(addOn.IsOther(Player("a")));

    RideUnitComponent& orphan = SceneNode::Create("Orphan").AddComponent<RideUnitComponent>();
    // Exactly one, so the add-on that did find its unit logged no warning.
    EXPECT_EQ(Count(LogType::Warning, "No ride unit"), 1);
    EXPECT_FALSE(orphan.enabled());
    EXPECT_EQ(orphan.unit(), nullptr);
}

}  // namespace RideUnitTests
