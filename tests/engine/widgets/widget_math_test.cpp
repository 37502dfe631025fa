/*
 * Checks two WidgetMath helpers against tables of cases: the box around a widget subtree, measured
 * in the panel's space, and the spring factor for a frame's time. The bounds test builds one small
 * tree and sets its active flag and scale anew for each case, so the cases don't depend on their
 * order.
 */
#include "engine/widgets/widget_math.h"

#include <gtest/gtest.h>

#include "widget_fixture.h"

namespace {

using Engine::Bounds;
using Engine::Vector3;
using Engine::WidgetMath;

class WidgetMathTest : public WidgetTests::WidgetFixture {};

TEST_F(WidgetMathTest, RelativeBoundsCoverTheChosenWidgets) {
    // content (100 × 40 at the origin) with a child (20 × 20 at (100, 0)) that is inactive in
    // one case, under a parent scaled by 2 in another.
    Engine::SceneNode& holder = Engine::SceneNode::Create("Holder");
    holder.transform().SetParent(&panel->transform(), false);
    Engine::WidgetSprite& content = AddSprite(holder, "Content", 100, 40);
    Engine::WidgetSprite& child = AddSprite(content.sceneNode(), "Child", 20, 20);
    // The child spans x 90 to 110 and y -10 to 10, so counting it moves only the right edge, from
    // 50 to 110.
    child.transform().set_localPosition(Vector3(100, 0, 0));
    Engine::SceneNode& empty = Engine::SceneNode::Create("Empty");
    empty.transform().SetParent(&holder.transform(), false);
    empty.transform().set_localPosition(Vector3(7, 8, 0));

    struct Case {
        const char* what;
        bool childActive;
        float holderScale;
        Engine::Transform* content;
        bool considerInactive;
        bool considerChildren;
        Vector3 min;
        Vector3 max;
    };
    const Case cases[] = {
        {"own widgets only", true, 1, &content.transform(), false, false, {-50, -20, 0}, {50, 20, 0}},
        {"with children", true, 1, &content.transform(), false, true, {-50, -20, 0}, {110, 20, 0}},
        {"an inactive child left out", false, 1, &content.transform(), false, true, {-50, -20, 0}, {50, 20, 0}},
        {"an inactive child counted", false, 1, &content.transform(), true, true, {-50, -20, 0}, {110, 20, 0}},
        {"under a parent scaled by 2", true, 2, &content.transform(), false, true, {-100, -40, 0}, {220, 40, 0}},
        {"no widget: its position", true, 1, &empty.transform(), false, true, {7, 8, 0}, {7, 8, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        child.sceneNode().SetActive(c.childActive);
        // The scale applies to the child's offset as well as its size: the right edge at 110
        // becomes 220.
        holder.transform().set_localScale(Vector3(c.holderScale, c.holderScale, 1));
        const Bounds b =
            WidgetMath::RelativeBounds(panel->transform(), *c.content, c.considerInactive, c.considerChildren);
        EXPECT_EQ(b.min(), c.min);
        EXPECT_EQ(b.max(), c.max);
    }
}

TEST(WidgetMathSpring, SpringLerpStepsOncePerMillisecond) {
    struct Case {
        float strength;
        float deltaTime;
        int32_t steps;
    };
    // 2.5 ms rounds to 2 and 3.5 ms to 4 (half to even); a long delta counts one second.
    const Case cases[] = {{8, 0.0025f, 2}, {8, 0.0035f, 4}, {8, 0.016f, 16}, {8, 5.0f, 1000}, {2000, 0.01f, 10}};
    for (const Case& c : cases) {
        // The share covered per step is capped at 1. Strength 8 gives 0.008, so two steps reach
        // 0.008 + 0.008 × 0.992 = 0.015936; strength 2000 would give 2, but arrives at 1 in the
        // first step and stays there.
        const float s = std::min(1.0f, c.strength * 0.001f);
        float expected = 0;
        for (int32_t i = 0; i < c.steps; ++i) expected += s * (1 - expected);
        EXPECT_FLOAT_EQ(WidgetMath::SpringLerp(c.strength, c.deltaTime), expected) << c.deltaTime;
    }
    EXPECT_FLOAT_EQ(WidgetMath::SpringLerp(8, 0), 0);
}

}  // namespace
