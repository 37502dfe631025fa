/*
 * Checks the geometry of single track pieces and how they are placed in a row. The fixture makes
 * custom pieces from a local start and end point; the tests reposition, rotate or measure them and
 * compare the resulting world points. RepositionTrackItems works on the list in order, since each
 * piece's place depends on the end of the one before it. Generated pieces and the bounds component
 * are checked on their own.
 */
#include "race/track/track_item_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/animation_curve.h"
#include "engine/math/quaternion.h"
#include "race/support/race_test_support.h"
#include "race/track/track_item_base.h"
#include "race/track/track_item_bounds.h"
#include "race/track/track_item_generated.h"

namespace TrackItemTests {

using Corvel::Brolt::ITrackItem;
using Corvel::Brolt::TrackItemBounds;
using Corvel::Brolt::TrackItemCustom;
using Corvel::Brolt::TrackItemGenerated;
using Corvel::Brolt::TrackItemUtils;
using Engine::Quaternion;
using Engine::Ref;
using Engine::SceneNode;
using Engine::Vector3;

class TrackItemTest : public RaceTests::RaceTest {
protected:
    // A custom piece under `parent` (none: at the top of the scene) with its two points.
    static TrackItemCustom& Piece(const std::string& name, const Vector3& start, const Vector3& end,
                                  Engine::Transform* parent = nullptr) {
        SceneNode& node = SceneNode::Create(name);
        // With false the piece keeps its local pose, so it begins at the parent's origin and not
        // at its former world place.
        if (parent != nullptr) node.transform().SetParent(parent, false);
        TrackItemCustom& piece = node.AddComponent<TrackItemCustom>();
        piece.startPoint = start;
        piece.endPoint = end;
        return piece;
    }
    static void ExpectNear(const Vector3& actual, const Vector3& expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
        EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    }
};

TEST_F(TrackItemTest, TheFirstPieceStartsOnItsParentsOriginInXAndZKeepingItsHeight) {
    struct Row {
        float yaw;
        Vector3 localPosition;
    };
    // The piece is shifted by the opposite of its start point as the yaw turns it. At yaw 0 the
    // start (2, 1, 5) needs x -2 and z -5; at 180 it turns to (-2, 1, -5) and needs 2 and 5. The
    // local height becomes 0, so the start lies at 7 + 1 = 8.
    const Row rows[] = {{0.0f, {-2, 0, -5}}, {180.0f, {2, 0, 5}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.yaw);
        SceneNode& parent = SceneNode::Create("Track");
        parent.transform().set_position(Vector3(3, 7, 11));
        TrackItemCustom& piece = Piece("Start", {2, 1, 5}, {2, 1, 25}, &parent.transform());
        // A wrong position in all three axes shows that the old one is replaced and not added to.
        piece.transform().set_localPosition(Vector3(9, 9, 9));
        piece.transform().set_localRotation(Quaternion::Euler(0, row.yaw, 0));
        TrackItemUtils::RepositionTrackItems({Ref<ITrackItem>(&piece)});
        ExpectNear(piece.transform().localPosition(), row.localPosition);
        ExpectNear(TrackItemUtils::GetStartPoint(piece), Vector3(3, 8, 11));
        ExpectNear(piece.transform().localEulerAngles(), Vector3(0, row.yaw, 0));
    }
}

TEST_F(TrackItemTest, EachLaterPieceStartsWhereThePreviousOneEnds) {
    SceneNode& parent = SceneNode::Create("Track");
    TrackItemCustom& first = Piece("A", {0, 0, 0}, {0, 2, 10}, &parent.transform());
    TrackItemCustom& second = Piece("B", {1, 5, 3}, {1, 1, 23}, &parent.transform());
    second.transform().set_position(Vector3(40, 40, 40));
    // The second start (1, 5, 3) must land on the first end (0, 2, 10), which puts the piece at
    // (-1, -3, 7) and its end at z 30. Height is chained here too, unlike for the first piece.
    TrackItemUtils::RepositionTrackItems({Ref<ITrackItem>(&first), Ref<ITrackItem>(&second)});
    ExpectNear(TrackItemUtils::GetStartPoint(second), TrackItemUtils::GetEndPoint(first));
    EXPECT_NEAR(TrackItemUtils::GetEndPoint(second).z - TrackItemUtils::GetStartPoint(first).z, 30.0f, 1e-4f);
    EXPECT_FLOAT_EQ(first.length() + second.length(), 30.0f);
}

TEST_F(TrackItemTest, OnlyAYawWithinOneDegreeOf180CountsAsRotated) {
    struct Row {
        float yaw;
        bool rotated;
    };
    // The limit is exclusive: 180.9 is within one degree, 181.0 no longer is, and 178.9 misses by
    // 1.1.
    const Row rows[] = {{179.5f, true}, {180.9f, true}, {180.0f, true}, {181.0f, false}, {178.9f, false}, {0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.yaw);
        TrackItemCustom& piece = Piece("P", {}, {0, 0, 10});
        piece.transform().set_rotation(Quaternion::Euler(0, row.yaw, 0));
        EXPECT_EQ(TrackItemUtils::IsRotated(piece), row.rotated);
    }
}

TEST_F(TrackItemTest, PieceKindsReportTheirNamesPointsAndLengths) {
    TrackItemCustom& named = Piece("Node", {0, 0, 30}, {0, 0, 5});
    EXPECT_EQ(named.itemName(), "Node");
    // Length is the absolute distance along z, so an end that lies before its start gives 25 and
    // not -25.
    EXPECT_FLOAT_EQ(named.length(), 25.0f);
    named.customItemName = "Custom";
    // A custom name replaces the node's name, which serves while none is set.
    EXPECT_EQ(named.itemName(), "Custom");

    TrackItemGenerated& generated = SceneNode::Create("Hill").AddComponent<TrackItemGenerated>();
    // Without a relief curve the piece has no extent, and asking for its end is allowed.
    EXPECT_EQ(generated.deltaEnd(), Vector3(0, 0, 0));
    EXPECT_EQ(generated.length(), 0.0f);
    // A key's time is the distance along z and its value the height, so the last key (40, 5)
    // becomes the end (0, 5, 40).
    generated.relief = Engine::AnimationCurve({Engine::Keyframe(0, 0), Engine::Keyframe(40, 5)});
    EXPECT_EQ(generated.deltaStart(), Vector3(0, 0, 0));
    EXPECT_EQ(generated.deltaEnd(), Vector3(0, 5, 40));
    EXPECT_FLOAT_EQ(generated.length(), 40.0f);
    EXPECT_EQ(generated.itemName(), "Hill");
}

TEST_F(TrackItemTest, BoundsSpanTenBeyondEachEndAndFromBelowToAboveThePoints) {
    TrackItemCustom& piece = Piece("P", {0, 0, 0}, {0, 4, 30});
    piece.transform().set_position(Vector3(6, 0, 0));
    ASSERT_EQ(piece.GetComponent<TrackItemBounds>(), nullptr);
    TrackItemBounds& bounds = TrackItemBounds::CreateBounds(piece);
    EXPECT_EQ(piece.GetComponent<TrackItemBounds>(), &bounds);
    // In z the box reaches from 0 - 10 to 30 + 10, in y from 40 below the start to 70 above the
    // end at height 4. The x extent is zero at x 0 although the piece stands at x 6.
    ExpectNear(bounds.bounds.min(), Vector3(0, -40, -10));
    ExpectNear(bounds.bounds.max(), Vector3(0, 74, 40));

    // Present: the same component, recomputed.
    piece.transform().set_position(Vector3(6, 0, 100));
    // Moving the piece by 100 shifts the z range to 90 and 140 once CreateBounds is called again;
    // the component is reused, so a piece never collects two from these calls.
    EXPECT_EQ(&TrackItemBounds::CreateBounds(piece), &bounds);
    ExpectNear(bounds.bounds.min(), Vector3(0, -40, 90));
    ExpectNear(bounds.bounds.max(), Vector3(0, 74, 140));
}

}  // namespace TrackItemTests
