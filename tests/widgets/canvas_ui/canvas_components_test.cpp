/*
 * Checks the canvas components on a scripted player: queued input or direct events drive them,
 * frames are stepped one by one, and results are read back from transforms, groups and click
 * counters. CanvasFixture holds the player, the input script and one canvas, and the derived
 * fixtures add a shortcut button or a bubble root to it. Its nodes start centred on that canvas,
 * so a click at the centre meets whichever lies on top. The last test takes another path and loads
 * sprite and texture items from JSON files it writes to a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_button.h"
#include "engine/canvas/canvas_events.h"
#include "engine/canvas/canvas_group.h"
#include "engine/canvas/canvas_image.h"
#include "engine/canvas/canvas_mesh.h"
#include "engine/core/key_code.h"
#include "engine/core/log_sink.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/scripted_input_backend.h"
#include "engine/core/test_player.h"
#include "engine/core/time.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/resources/resources.h"
#include "widgets/canvas_ui/bubble_root.h"
#include "widgets/canvas_ui/button/button_scale.h"
#include "widgets/canvas_ui/button/button_shortcut.h"
#include "widgets/canvas_ui/button_target_graphic.h"
#include "widgets/canvas_ui/canvas_ui_types.h"
#include "widgets/canvas_ui/canvas_visibility.h"
#include "widgets/canvas_ui/non_drawable_raycast_blocker.h"
#include "widgets/canvas_ui/sprite_info.h"
#include "widgets/canvas_ui/ui_layout_direction.h"

namespace CanvasComponentTests {

using Corvel::CanvasUI::BubbleRoot;
using Corvel::CanvasUI::CanvasVisibility;
using Corvel::CanvasUI::NonDrawableRaycastBlocker;
using Corvel::CanvasUI::UILayoutDirection;
using Corvel::Extended::UI::Button::ButtonScale;
using Corvel::Extended::UI::Button::ButtonShortcut;
using Engine::RectTransform;
using Engine::SceneNode;
using Engine::Vector2;

// The cast is unchecked: the node must come from CreateRect, since using a plain transform as a
// RectTransform is undefined behaviour.
RectTransform& Rect(SceneNode& node) { return static_cast<RectTransform&>(node.transform()); }

class CanvasFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reflect::RegisterEngineTypes();
        player.set_inputBackend(script);
    }
    SceneNode& Node(const char* name, Vector2 size) {
        SceneNode& node = SceneNode::CreateRect(name);
        node.transform().SetParent(&canvas.sceneNode().transform(), false);
        // Anchors and pivot at the middle with a zero offset put the node on the canvas centre,
        // whatever its size.
        Rect(node).SetAll({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size, {0.5f, 0.5f});
        return node;
    }
    // One frame per step; the canvas centre is the screen point (640, 360).
    void Click(float x, float y) {
        // Events are stamped with framesPumped() read right before their own Step, so move, press
        // and release land in three successive frames. One value reused for all would put press
        // and release in the same frame.
        script->AddMousePosition(script->framesPumped(), Vector2(x, y));
        player.Step();
        script->AddMouseButton(script->framesPumped(), 0, true);
        player.Step();
        script->AddMouseButton(script->framesPumped(), 0, false);
        player.Step();
    }
    Vector2 Scale(SceneNode& node) { return {node.transform().localScale().x, node.transform().localScale().y}; }

    // Members are initialised in declaration order, so the player exists before the canvas node is
    // created.
    Engine::TestPlayer player;
    std::shared_ptr<Engine::ScriptedInputBackend> script = std::make_shared<Engine::ScriptedInputBackend>();
    Engine::Canvas& canvas = SceneNode::CreateRect("Canvas").AddComponent<Engine::Canvas>();
};

TEST(UILayoutDirectionTest, AxesOfEachMode) {
    using Mode = UILayoutDirection::Mode;
    struct Case {
        Mode mode;
        bool horizontal;
        bool vertical;
    };
    const Case cases[] = {{Mode::None, false, false},
                          {Mode::Horizontal, true, false},
                          {Mode::Vertical, false, true},
                          {Mode::Both, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(UILayoutDirection::IsHorizontal(c.mode), c.horizontal) << static_cast<int>(c.mode);
        EXPECT_EQ(UILayoutDirection::IsVertical(c.mode), c.vertical) << static_cast<int>(c.mode);
    }
}

TEST_F(CanvasFixture, ABlockerDrawsNothingButTakesTheClickFromTheButtonBelow) {
    SceneNode& below = Node("Button", {100, 40});
    below.AddComponent<Engine::CanvasImage>();
    int clicks = 0;
    below.AddComponent<Engine::CanvasButton>().onClick.Add([&clicks] { ++clicks; });
    // This click proves that the point hits the button; without it, an unchanged count under the
    // blocker would say nothing.
    Click(640, 360);
    ASSERT_EQ(clicks, 1);

    SceneNode& cover = Node("Blocker", {200, 200});
    auto& blocker = cover.AddComponent<NonDrawableRaycastBlocker>();
    // The mesh starts with a quad, so a count of 0 shows that BuildMesh empties what it is given
    // and doesn't merely add nothing.
    Engine::CanvasMesh mesh;
    mesh.AddQuad({}, {}, {}, {});
    blocker.BuildMesh(mesh);
    EXPECT_EQ(mesh.vertexCount(), 0);
    std::vector<Engine::CanvasRaycastHit> hits;
    Engine::CanvasEvents::Current().RaycastAll({640, 360}, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].node.get(), &cover);
    Click(640, 360);
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasFixture, VisibilityWritesAlphaAndInteractableOnly) {
    SceneNode& panel = Node("Panel", {10, 10});
    auto& visibility = panel.AddComponent<CanvasVisibility>();
    // The group is created by the first visibility write, not when the component is added.
    EXPECT_EQ(panel.GetComponent<Engine::CanvasGroup>(), nullptr);
    visibility.set_isVisible(false);
    auto* group = panel.GetComponent<Engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(group->interactable());
    EXPECT_TRUE(group->blocksRaycasts());
    EXPECT_FALSE(visibility.isVisible());

    // Changing the group from outside shows that isVisible() goes by the group: an alpha of 0.4
    // counts as visible although the last set_isVisible was false. The raycast flag cleared here
    // must survive the next write.
    group->set_blocksRaycasts(false);
    group->set_alpha(0.4f);
    EXPECT_TRUE(visibility.isVisible());
    visibility.set_isVisible(true);
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_TRUE(group->interactable());
    EXPECT_FALSE(group->blocksRaycasts());
}

TEST_F(CanvasFixture, ButtonScalePrefersPressedOverHoveredOverOne) {
    SceneNode& node = Node("Button", {100, 40});
    auto& scale = node.AddComponent<ButtonScale>();
    // With no duration the scale arrives within one Step, so each expected value can be compared
    // exactly.
    scale.duration = 0;
    scale.hoverScale = {1.2f, 1.2f};
    scale.pressedScale = {0.8f, 0.8f};
    Engine::CanvasPointerEvent event;
    struct Step {
        Engine::CanvasEventKind kind;
        Vector2 expected;
    };
    // The first release still has the pointer inside and goes back to 1.2. Leaving while pressed
    // keeps 0.8, because pressed wins, and the release after that finds neither state and returns
    // to 1.
    const Step steps[] = {
        {Engine::CanvasEventKind::PointerEnter, {1.2f, 1.2f}}, {Engine::CanvasEventKind::PointerDown, {0.8f, 0.8f}},
        {Engine::CanvasEventKind::PointerUp, {1.2f, 1.2f}},    {Engine::CanvasEventKind::PointerDown, {0.8f, 0.8f}},
        {Engine::CanvasEventKind::PointerExit, {0.8f, 0.8f}},  {Engine::CanvasEventKind::PointerUp, {1, 1}},
    };
    for (const Step& s : steps) {
        Engine::CanvasEvents::Send(node, s.kind, event);
        player.Step();
        EXPECT_EQ(Scale(node), s.expected) << static_cast<int>(s.kind);
    }
}

TEST_F(CanvasFixture, ButtonScaleEasesOnUnscaledTimeAndEnablingSetsTheDefault) {
    SceneNode& node = Node("Button", {100, 40});
    auto& scale = node.AddComponent<ButtonScale>();
    scale.hoverScale = {1.2f, 1.2f};
    // An animation on scaled time would now stay at 1. The duration is left at its default, and
    // two steps of 0.1 take the scale from 1 to 1.1 and then to 1.2, so the whole way takes 0.2.
    Engine::Time::set_timeScale(0);
    Engine::CanvasPointerEvent event;
    Engine::CanvasEvents::Send(node, Engine::CanvasEventKind::PointerEnter, event);
    player.Step(0.1f);
    EXPECT_NEAR(Scale(node).x, 1.1f, 1e-4f);
    player.Step(0.1f);
    EXPECT_NEAR(Scale(node).x, 1.2f, 1e-6f);
    Engine::Time::set_timeScale(1);

    scale.set_enabled(false);
    EXPECT_FALSE(scale.isHover);
    // Disabling clears the hover flag but leaves the scale where it was; enabling then writes
    // defaultScale at once, without a Step.
    EXPECT_NEAR(Scale(node).x, 1.2f, 1e-6f);
    scale.defaultScale = {1.5f, 1.5f};
    scale.set_enabled(true);
    EXPECT_EQ(Scale(node), Vector2(1.5f, 1.5f));
}

// A button at the canvas centre with Escape as its shortcut.
class ButtonShortcutTest : public CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        node = &Node("Button", {100, 40});
        node->AddComponent<Engine::CanvasButton>().onClick.Add([this] { ++clicks; });
        // The key is not assigned, so the tests rely on Escape being the component's default.
        node->AddComponent<ButtonShortcut>();
    }
    // Key down and key up fall in separate frames. The third Step runs one more frame after the
    // release, so a repeated click would be counted too.
    void PressEscape() {
        script->AddKey(script->framesPumped(), Engine::KeyCode::Escape, true);
        player.Step();
        script->AddKey(script->framesPumped(), Engine::KeyCode::Escape, false);
        player.Step();
        player.Step();
    }
    SceneNode* node = nullptr;
    int clicks = 0;
};

TEST_F(ButtonShortcutTest, ClicksOnceUnlessAPopupCoversTheButton) {
    // Gives the button an active graphic, so that it isn't empty and the shortcut has to consider
    // what covers it.
    node->AddComponent<Engine::CanvasImage>();
    EXPECT_EQ(ButtonShortcut::GetScreenPosition(*node), Vector2(640, 360));
    EXPECT_FALSE(ButtonShortcut::IsEmptyButton(*node));
    PressEscape();
    EXPECT_EQ(clicks, 1);

    SceneNode& popup = Node("Popup", {400, 400});
    popup.AddComponent<Engine::CanvasImage>();
    PressEscape();
    EXPECT_EQ(clicks, 1);
    popup.SetActive(false);
    PressEscape();
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonShortcutTest, WithoutAnActiveGraphicItClicksWithoutRaycasting) {
    SceneNode& icon = Node("Icon", {10, 10});
    icon.transform().SetParent(&node->transform(), false);
    icon.AddComponent<Engine::CanvasImage>();
    // An inactive child image doesn't count as a graphic, so the button is empty and the popup
    // added below can't stop the click.
    icon.SetActive(false);
    EXPECT_TRUE(ButtonShortcut::IsEmptyButton(*node));
    Node("Popup", {400, 400}).AddComponent<Engine::CanvasImage>();
    PressEscape();
    EXPECT_EQ(clicks, 1);
}

// A bubble root on the 1280 × 720 canvas (−640 .. 640, −360 .. 360 in its space); each
// item is a 100 × 50 rectangle under a holder that places it.
class BubbleRootTest : public CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        bubble = &Node("Bubble", {10, 10}).AddComponent<BubbleRoot>();
        bubble->direction = UILayoutDirection::Mode::Both;
    }
    // The zero-sized holder carries the place and the item starts at offset 0 under it. The item's
    // anchoredPosition is therefore the correction that BubbleRoot applied, and its edges lie 50
    // and 25 from the holder's position.
    RectTransform& Item(Vector2 at) {
        SceneNode& holder = Node("Holder", {0, 0});
        Rect(holder).set_anchoredPosition(at);
        SceneNode& item = Node("Item", {100, 50});
        item.transform().SetParent(&holder.transform(), false);
        bubble->items.push_back(&Rect(item));
        return Rect(item);
    }
    BubbleRoot* bubble = nullptr;
};

TEST_F(BubbleRootTest, ItemsAreMovedBackInsideTheScreen) {
    struct Case {
        Vector2 at;
        Vector2 expected;
    };
    // The first item's right edge is 620 + 50 = 670 against 640, giving -30; the fourth's bottom
    // is -350 - 25 = -375 against -360, giving +15.
    const Case cases[] = {
        {{620, 0}, {-30, 0}},  // 30 past the right edge
        {{-610, 0}, {20, 0}},  // 20 past the left edge
        {{0, 0}, {0, 0}},      // inside
        {{0, -350}, {0, 15}},  // 15 below the bottom
        {{0, 345}, {0, -10}},  // 10 above the top
    };
    for (const Case& c : cases) {
        RectTransform& item = Item(c.at);
        // An offset already there must not count: the correction is worked out from the holder's
        // place, so (7, 7) is replaced, even by (0, 0) for the item that is inside.
        item.set_anchoredPosition({7, 7});
        player.Step();
        EXPECT_EQ(item.anchoredPosition(), c.expected) << c.at.x << ", " << c.at.y;
        // The second frame starts from the corrected place. Measuring the item there as it stands
        // would find no overflow and move it back out.
        player.Step();
        EXPECT_EQ(item.anchoredPosition(), c.expected) << "stable " << c.at.x << ", " << c.at.y;
        bubble->items.clear();
    }
}

TEST_F(BubbleRootTest, UnionScaleMarginsAndTheHorizontalOnlyDirection) {
    bubble->direction = UILayoutDirection::Mode::Horizontal;
    // The items are now measured as one block: -50 to 50 and 570 to 670 join into -50 to 670,
    // which is 30 past the edge.
    bubble->contentDirection = UILayoutDirection::Mode::Horizontal;
    RectTransform& inside = Item({0, -400});
    RectTransform& outside = Item({620, 0});
    player.Step();
    // Both take the union's edges, so both move by the overflow; vertically nothing.
    EXPECT_EQ(inside.anchoredPosition(), Vector2(-30, 0));
    EXPECT_EQ(outside.anchoredPosition(), Vector2(-30, 0));

    bubble->contentDirection = UILayoutDirection::Mode::None;
    bubble->items = {&outside};
    // A width reduced by 20 loses 10 on each side, so the right limit is 630 and the edge at 670
    // is 40 over.
    bubble->screenDeltaSize = {20, 0};
    player.Step();
    EXPECT_EQ(outside.anchoredPosition(), Vector2(-40, 0));
    bubble->screenDeltaSize = {0, 0};
    // 1.2 widens the tested rectangle by 10 on each side of its 100.
    bubble->transform().set_localScale({1.2f, 1.2f, 1});
    // The scaled right edge is 620 + 60 = 680, 40 past 640.
    player.Step();
    EXPECT_NEAR(outside.anchoredPosition().x, -40, 1e-3f);
}

TEST_F(BubbleRootTest, UnderAnotherCanvasItFindsThatScreen) {
    RectTransform& item = Item({620, 0});
    player.Step();
    EXPECT_EQ(item.anchoredPosition(), Vector2(-30, 0));
    // A wider canvas: the item is inside it.
    SceneNode& wide = SceneNode::CreateRect("Wide");
    wide.AddComponent<Engine::Canvas>();
    Rect(wide).set_sizeDelta({4000, 720});
    bubble->transform().SetParent(&wide.transform(), false);
    // The item's parent is its holder, so place and item move together. The wide canvas ends at
    // 2000, so the offset has to return to 0; a canvas remembered from the first step would keep
    // it at -30.
    item.parent()->SetParent(&wide.transform(), false);
    player.Step();
    EXPECT_EQ(item.anchoredPosition(), Vector2(0, 0));
}

TEST_F(CanvasFixture, TheAppliedTargetGraphicFollowsTheMarkedContent) {
    using Corvel::CanvasUI::ButtonTargetGraphic;
    using Corvel::CanvasUI::ButtonTargetGraphicApplier;
    SceneNode& buttonNode = Node("Button", {100, 40});
    auto& button = buttonNode.AddComponent<Engine::CanvasButton>();
    auto& applier = buttonNode.AddComponent<ButtonTargetGraphicApplier>();
    SceneNode& content = Node("Content", {100, 40});
    content.transform().SetParent(&buttonNode.transform(), false);
    // Marked nodes begin directly under the canvas and have to be moved into the content before
    // the applier can find them.
    auto Marked = [&](const char* name) -> Engine::CanvasImage& {
        SceneNode& node = Node(name, {10, 10});
        auto& image = node.AddComponent<Engine::CanvasImage>();
        node.AddComponent<ButtonTargetGraphic>();
        return image;
    };
    Engine::CanvasImage& old = Marked("Old");
    old.transform().SetParent(&content.transform(), false);
    EXPECT_EQ(button.targetGraphic(), nullptr);  // no source root yet
    applier.set_sourceRoot(&content.transform());
    EXPECT_EQ(button.targetGraphic(), &old);

    // The content is replaced: the new marker tells the applier once it is in place.
    old.transform().SetParent(&canvas.sceneNode().transform(), false);
    Engine::CanvasImage& fresh = Marked("New");
    fresh.transform().SetParent(&content.transform(), false);
    fresh.GetComponent<ButtonTargetGraphic>()->OnHierarchyChanged();
    EXPECT_EQ(button.targetGraphic(), &fresh);
    // A marker outside the source root changes nothing.
    old.GetComponent<ButtonTargetGraphic>()->OnHierarchyChanged();
    EXPECT_EQ(button.targetGraphic(), &fresh);

    fresh.transform().SetParent(&canvas.sceneNode().transform(), false);
    // The search after the marker has left clears the target instead of keeping the last graphic.
    applier.UpdateTarget();
    EXPECT_EQ(button.targetGraphic(), nullptr);  // no marker
}

}  // namespace CanvasComponentTests

namespace CanvasComponentTests {

// Screens and bindings name a sprite or a texture through an item file of its own.
TEST_F(CanvasFixture, SpriteAndTextureInfoLoadFromItemFilesAndABrokenReferenceFailsLoudly) {
    // The item files name their classes as strings, so the types have to be registered before the
    // loads.
    Corvel::CanvasUI::RegisterCanvasUITypes();
    // The seed and the fixture's address in the folder name make it unlikely that two runs share
    // files in the common temporary directory.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("canvas-infos-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(root / "Items");
    // The temporary stream closes at the end of its statement, so the contents are written out
    // before the loads read them.
    std::ofstream(root / "Atlas.json")
        << R"([{"type": "Engine.Texture2D,Engine", "fields": {"width": 64, "height": 32}}])";
    std::ofstream(root / "Coin.json") << R"([{"type": "Engine.Sprite,Engine", "fields": {
        "texture": "Atlas", "rect": {"x": 32, "y": 0, "width": 32, "height": 32}}}])";
    std::ofstream(root / "Items/Coin.json")
        << R"([{"type": "Corvel.CanvasUI.SpriteInfo,Corvel.Brolt", "fields": {"sprite": "Coin"}}])";
    std::ofstream(root / "Items/Atlas.json")
        << R"([{"type": "Corvel.CanvasUI.TextureInfo,Corvel.Brolt", "fields": {"texture": "Atlas"}}])";
    std::ofstream(root / "Items/Lost.json")
        << R"([{"type": "Corvel.CanvasUI.SpriteInfo,Corvel.Brolt", "fields": {"sprite": "Nowhere"}}])";
    player.context().resources().set_dataRoot(root);

    const auto coin = Engine::Resources::Load<Corvel::CanvasUI::SpriteInfo>("Items/Coin");
    ASSERT_TRUE(coin);
    ASSERT_TRUE(coin->sprite);
    EXPECT_EQ(coin->sprite->rect(), Engine::Rect(32, 0, 32, 32));
    const auto atlas = Engine::Resources::Load<Corvel::CanvasUI::TextureInfo>("Items/Atlas");
    ASSERT_TRUE(atlas);
    ASSERT_TRUE(atlas->texture);
    EXPECT_EQ(atlas->texture->width(), 64);
    EXPECT_EQ(coin->sprite->texture(), atlas->texture);  // one texture, loaded once
    const auto lost = Engine::Resources::Load<Corvel::CanvasUI::SpriteInfo>("Items/Lost");
    // A broken reference fails the whole item; the caller doesn't get a SpriteInfo with an empty
    // sprite.
    EXPECT_FALSE(lost);
    EXPECT_TRUE(player.log().Contains(Engine::LogType::Error,
                                      "Can't load Items/Lost.json at $[0].fields.sprite: "
                                      "broken reference: no asset at \"Nowhere\""));
    std::filesystem::remove_all(root);
}

}  // namespace CanvasComponentTests
