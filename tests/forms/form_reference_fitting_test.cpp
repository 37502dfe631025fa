/*
 * Checks how two reference components, an anchor and a stretch, rewrite the rect of a form
 * instance when InitForm is given its node. The instance's layout values differ between x and y,
 * so a write to the wrong axis shows up as a wrong number. The reference component sits on a node
 * of its own, and the asserts read the instance's rect afterwards. The range test calls the
 * per-axis step directly instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/lang/errors.h"
#include "forms/components/form_reference_fitting.h"
#include "forms/forms_types.h"

namespace FormReferenceFittingTests {

using Corvel::Forms::CanvasUI::Reference::FormReferenceAnchor;
using Corvel::Forms::CanvasUI::Reference::FormReferenceStretch;
using Engine::RectTransform;
using Engine::Vector2;

class FormReferenceFittingTest : public ::testing::Test {
protected:
    void SetUp() override { Corvel::Forms::RegisterFormTypes(); }

    // A 200 x 100 host and an instance under it with distinct values on both axes.
    RectTransform& MakeInstance() {
        auto& host = Engine::SceneNode::CreateRect("Host");
        // A stretched axis resolves against this size: anchors 0 to 1 on x with no sizeDelta.x
        // give a width of 200.
        static_cast<RectTransform&>(host.transform()).set_sizeDelta(Vector2(200, 100));
        auto& instance = Engine::SceneNode::CreateRect("Instance");
        instance.transform().SetParent(&host.transform(), false);
        auto& rect = static_cast<RectTransform&>(instance.transform());
        // The order is anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot, the same as in
        // the expected rows below.
        rect.SetAll(Vector2(0.2f, 0.3f), Vector2(0.4f, 0.6f), Vector2(7, 8), Vector2(11, 12), Vector2(0.1f, 0.9f));
        return rect;
    }

    Engine::TestPlayer player;
};

TEST_F(FormReferenceFittingTest, TheAnchorSetsTheChosenAxesOfAllFiveValues) {
    struct Case {
        FormReferenceAnchor::Mode mode;
        // anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot
        std::vector<Vector2> expected;
    };
    // Horizontal, for example, takes x from the anchor (0 to 1, position 1, size 3, pivot 0.5) and
    // keeps each y of the instance.
    const std::vector<Case> cases = {
        {FormReferenceAnchor::Mode::None, {{0.2f, 0.3f}, {0.4f, 0.6f}, {7, 8}, {11, 12}, {0.1f, 0.9f}}},
        {FormReferenceAnchor::Mode::Horizontal, {{0, 0.3f}, {1, 0.6f}, {1, 8}, {3, 12}, {0.5f, 0.9f}}},
        {FormReferenceAnchor::Mode::Vertical, {{0.2f, 0}, {0.4f, 1}, {7, 2}, {11, 4}, {0.1f, 0.5f}}},
        {FormReferenceAnchor::Mode::Both, {{0, 0}, {1, 1}, {1, 2}, {3, 4}, {0.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        // InitForm changes the rect in place, so each row needs a new instance.
        RectTransform& rect = MakeInstance();
        auto& anchor = Engine::SceneNode::Create("Reference").AddComponent<FormReferenceAnchor>();
        anchor._mode = c.mode;
        anchor._anchoredPosition = Vector2(1, 2);
        anchor._sizeDelta = Vector2(3, 4);
        anchor.InitForm(rect.sceneNode());
        const std::vector<Vector2> values = {rect.anchorMin(), rect.anchorMax(), rect.anchoredPosition(),
                                             rect.sizeDelta(), rect.pivot()};
        EXPECT_EQ(values, c.expected) << static_cast<int32_t>(c.mode);
    }
}

TEST_F(FormReferenceFittingTest, HandlingAnAxisOtherThanZeroOrOneIsRefused) {
    auto& anchor = Engine::SceneNode::Create("Reference").AddComponent<FormReferenceAnchor>();
    FormReferenceAnchor::RectTransformAnchors anchors(MakeInstance());
    EXPECT_THROW(anchor.Handle(anchors, 2), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(anchor.Handle(anchors, -1), Engine::ArgumentOutOfRangeException);
    anchor.Handle(anchors, 1);
    // Axis 1 is y: anchorMax goes from (0.4, 0.6) to (0.4, 1), with x untouched.
    EXPECT_EQ(anchors.anchorMax, Vector2(0.4f, 1.0f));
}

TEST_F(FormReferenceFittingTest, TheStretchFillsTheHostOnTheChosenAxisOnly) {
    RectTransform& rect = MakeInstance();
    auto& stretch = Engine::SceneNode::Create("Reference").AddComponent<FormReferenceStretch>();
    stretch.y = false;
    stretch.InitForm(rect.sceneNode());
    EXPECT_EQ(rect.anchorMin(), Vector2(0, 0.3f));
    EXPECT_EQ(rect.anchorMax(), Vector2(1, 0.6f));
    // Width is 200 * (1 - 0) + sizeDelta.x, so 200 also proves that the instance's own 11 is gone.
    EXPECT_FLOAT_EQ(rect.rect().width, 200.0f);
    EXPECT_FLOAT_EQ(rect.sizeDelta().y, 12.0f);
    EXPECT_FLOAT_EQ(rect.anchoredPosition().y, 8.0f);
}

}  // namespace FormReferenceFittingTests
