/*
 * Tests how widget depths are assigned and shifted, and when widgets are told that their parent
 * changed. The fixture tests build sprites under rootNode, change a bound value, a position or a
 * parent, and step the player before they read depths or notification counts. The bound value
 * reaches the depth component by name, through the property that RegisterModel registers. The
 * arithmetic is also tested through direct calls, with inputs that go beyond int32_t or are not a
 * number.
 */
#include "widgets/depth/widgets_depth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "binding/data_source.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/widgets/widget.h"
#include "engine/widgets/widget_sprite.h"
#include "widgets/placement/placement_fixture.h"
#include "widgets/scroll/widget_utils.h"

namespace WidgetDepthTests {

using Corvel::Widgets::AdjustDepthByLocalZ;
using Corvel::Widgets::MarkParentAsChanged;
using Corvel::Widgets::WidgetRootSettings;
using Corvel::Widgets::WidgetsDepth;
using Engine::SceneNode;
using Engine::Vector3;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class IndexModel : public Corvel::Binding::DataSource {
public:
    int32_t index_ = 0;
    int32_t index() const { return index_; }
};

void RegisterModel() {
    Engine::Reflect::Registry::RegisterLibrary("widget depth tests", [] {
        Engine::Reflect::Module& module = Engine::Reflect::Registry::DefineModule("WidgetDepthTests");
        // The binding finds the getter by the name "index". A test that writes index_ directly has
        // to call MarkAsChanged itself, since a plain assignment notifies nobody.
        Engine::ComponentClass<IndexModel>(module, "WidgetDepthTests.IndexModel")
            .Base<Corvel::Binding::DataSource>()
            .Property("index", &IndexModel::index);
    });
}

// Counts the notifications each widget gets.
class CountingMark : public MarkParentAsChanged {
public:
    std::map<const Engine::Widget*, int32_t> counts;

protected:
    // Counts first, then hands over to the base class, so the widget still gets its normal
    // notification.
    void Notify(Engine::Widget& widget) override {
        ++counts[&widget];
        MarkParentAsChanged::Notify(widget);
    }
};

class WidgetDepthTest : public PlacementFixtures::PlacementTest {
protected:
    Engine::WidgetSprite& Depth(SceneNode& parent, int32_t depth) {
        Engine::WidgetSprite& sprite = Sprite(parent, "Sprite", 10, 10);
        sprite.set_depth(depth);
        return sprite;
    }
};

TEST_F(WidgetDepthTest, ABoundValueGivesTheWidgetsABlockInTheirAuthoredOrder) {
    RegisterModel();
    auto& model = Child(*rootNode, "Model").AddComponent<IndexModel>();
    model.index_ = 2;
    SceneNode& node = Child(*rootNode, "Group");
    // The group stays inactive until the start depth and the binding are both set, so the
    // component does not become active half configured.
    node.SetActive(false);
    Engine::WidgetSprite* sprites[] = {&Depth(node, 5), &Depth(node, 1), &Depth(node, 3), &Depth(node, 1)};
    auto& depth = node.AddComponent<WidgetsDepth>();
    depth.startDepth = 10;
    depth.depthProperty = Corvel::Delegates::PropertyDelegate::Create(Engine::Ref<Engine::Object>(&model), "index");
    node.SetActive(true);
    player.Step();
    EXPECT_EQ(depth.totalDepth, 4);
    // The block begins at 10 + 2 * 4 = 18. By authored depth, the sprite at 5 takes the last
    // place, 18 + 3 = 21, and the one at 3 takes 20. The two at 1 tie, so 18 and 19 are accepted
    // in either order.
    EXPECT_EQ(sprites[0]->depth(), 21);
    EXPECT_EQ(sprites[2]->depth(), 20);
    EXPECT_EQ(std::min(sprites[1]->depth(), sprites[3]->depth()), 18);
    EXPECT_EQ(std::max(sprites[1]->depth(), sprites[3]->depth()), 19);
    // The same value again changes nothing.
    sprites[0]->set_depth(99);
    model.MarkAsChanged();
    player.Step();
    // 99 lies outside the block, so it would be overwritten if the depths were assigned again.
    EXPECT_EQ(sprites[0]->depth(), 99);
    model.index_ = 0;
    model.MarkAsChanged();
    player.Step();
    // With value 0 the block moves down to 10 through 13, in the same order as before.
    EXPECT_EQ(sprites[0]->depth(), 13);
    EXPECT_EQ(sprites[2]->depth(), 12);
    EXPECT_EQ(sprites[1]->depth() + sprites[3]->depth(), 10 + 11);
}

TEST(WidgetDepthBlockTest, BlocksAreWorkedOutWideAndClamped) {
    struct Case {
        int32_t start, value, total, index, depth;
    };
    // The expected depth is start + value * total + index: 10 + 2 * 4 + 3 = 21, and -5 - 1 * 4 + 1
    // = -8. The kMax and kMin rows leave the int32_t range at the product or at the sum, so 32-bit
    // arithmetic would overflow before a clamp could act.
    const Case cases[] = {
        {10, 2, 4, 3, 21}, {kMax, 2, 4, 3, kMax}, {0, kMax, kMax, 0, kMax}, {0, kMin, 4, 0, kMin}, {-5, -1, 4, 1, -8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WidgetsDepth::BlockDepth(c.start, c.value, c.total, c.index), c.depth) << c.start << " " << c.value;
    }
}

TEST_F(WidgetDepthTest, LocalZShiftsTheSubtreeByItsWholePart) {
    SceneNode& node = Child(*rootNode, "Layer");
    Engine::WidgetSprite& own = Depth(node, 1);
    // Nested under the first sprite and not beside it, so the shift is checked two levels down.
    Engine::WidgetSprite& below = Depth(own.sceneNode(), 0);
    node.AddComponent<AdjustDepthByLocalZ>();
    node.transform().set_localPosition(Vector3(0, 0, -2.7f));
    player.Step();
    // A z of -2.7 gives a shift of 2, added to each authored depth: 1 + 2 = 3 and 0 + 2 = 2.
    EXPECT_EQ(own.depth(), 3);
    EXPECT_EQ(below.depth(), 2);
    node.transform().set_localPosition(Vector3(0, 0, -0.5f));
    player.Step();
    // A new shift replaces the one before it and is not added to it: -0.5 has no whole part, so
    // both sprites return to their authored depths.
    EXPECT_EQ(own.depth(), 1);
    EXPECT_EQ(below.depth(), 0);
    node.transform().set_localPosition(Vector3(0, 0, 2));
    player.Step();
    EXPECT_EQ(own.depth(), -1);
}

TEST(WidgetDepthOfZTest, ConversionsSaturateAndNotANumberIsZero) {
    struct Case {
        float z;
        int32_t depth;
    };
    // The sign of z is reversed and the fraction cut toward zero, so 2.9 gives -2 and not -3.
    // Converting an out-of-range or not-a-number float to an integer is undefined in C++, so those
    // inputs need results of their own: the nearest limit, or 0.
    const Case cases[] = {
        {-2.7f, 2}, {2.9f, -2}, {std::nanf(""), 0}, {1e20f, kMin}, {-1e20f, kMax}, {-0.5f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AdjustDepthByLocalZ::DepthOf(c.z), c.depth) << c.z;
}

TEST_F(WidgetDepthTest, AMovedNodeNotifiesItsWidgetsOncePerMove) {
    SceneNode& first = Child(*rootNode, "First");
    SceneNode& second = Child(*rootNode, "Second");
    SceneNode& node = Child(first, "Moving");
    const Engine::Widget* widgets[] = {&Depth(node, 0), &Depth(node, 0)};
    auto& mark = node.AddComponent<CountingMark>();
    player.Frames(2);
    // Starting up is not a move. This check has to come before expect, whose operator[] adds a
    // zero entry for a widget that is absent from the map.
    EXPECT_TRUE(mark.counts.empty());
    auto expect = [&](int32_t count, const char* when) {
        for (const Engine::Widget* widget : widgets) EXPECT_EQ(mark.counts[widget], count) << when;
    };
    node.transform().SetParent(&second.transform(), false);
    player.Frames(2);
    expect(1, "moved");
    node.transform().SetParent(&first.transform(), false);
    player.Step();
    expect(2, "moved back");
    // Disabling and enabling again ends in one more notification, though the parent stays the
    // same.
    mark.set_enabled(false);
    player.Step();
    mark.set_enabled(true);
    player.Step();
    expect(3, "re-enabled");
    player.Step();
    expect(3, "still");
}

TEST_F(WidgetDepthTest, ADynamicListCollectsTheWidgetsAgainAtEachMove) {
    SceneNode& other = Child(*rootNode, "Other");
    SceneNode& node = Child(*rootNode, "Moving");
    auto& mark = node.AddComponent<CountingMark>();
    mark.dynamicWidgetList = true;
    player.Step();
    // Created after the component's first step, so a list gathered at start-up would not hold this
    // widget. It is counted because the widgets are collected again at the move.
    const Engine::Widget& late = Depth(node, 0);
    node.transform().SetParent(&other.transform(), false);
    player.Step();
    EXPECT_EQ(mark.counts[&late], 1);
}

TEST(WidgetCalcDepthTest, DepthFollowsTheTargetsDistanceBehindTheRoot) {
    Engine::TestPlayer player;
    SceneNode& root = SceneNode::Create("Root");
    SceneNode& target = SceneNode::Create("Target");
    target.transform().set_position(Vector3(0, 0, -4));
    struct Case {
        float scale;
        float ratio;
        int32_t depth;
    };
    // The depth is 4 / scale * ratio, cut to a whole number: 4 / 2 * 10 = 20, and 4 / 3 * 1 gives
    // 1. A zero scale or a ratio that is not a number gives 0, and huge results stop at the
    // int32_t limit of their sign.
    const Case cases[] = {
        {2, 10, 20}, {0, 10, 0}, {2, std::nanf(""), 0}, {2, 1e30f, kMax}, {-2, 1e30f, kMin}, {3, 1, 1},
    };
    for (const Case& c : cases) {
        root.transform().set_localScale(Vector3(1, 1, c.scale));
        EXPECT_EQ(Corvel::Widgets::WidgetUtils::CalcDepth(target.transform(), root.transform(), c.ratio), c.depth)
            << c.scale << " " << c.ratio;
    }
}

TEST_F(WidgetDepthTest, DefaultRootSettingsAreThoseOfANewSettingsAsset) {
    const WidgetRootSettings settings = WidgetRootSettings::CreateDefaultSettings();
    EXPECT_EQ(settings.cameraSize, 1.0f);
    EXPECT_EQ(settings.cameraLayerMask, 32);
    EXPECT_EQ(settings.resolution, Engine::Vector2Int(1920, 1080));
    EXPECT_EQ(settings.scalingStyle, Engine::WidgetRoot::Scaling::Constrained);
    EXPECT_FALSE(settings.fitWidth);
    EXPECT_TRUE(settings.fitHeight);
    auto info = std::make_unique<Corvel::Widgets::WidgetRootSettingsInfo>();
    // The two ways to get default settings have to agree, so a default changed in one has to
    // change in the other.
    EXPECT_EQ(info->rootSettings, settings);
    EXPECT_EQ(Corvel::Widgets::WidgetRootExtraSettings().cameraDepth, 0.0f);
}

}  // namespace WidgetDepthTests
