/*
 * Checks the draw list that widgets and panels produce: geometry, colours, draw order, clipping,
 * matrices, and which changes make a panel rebuild. Most tests set up nodes under the fixture's
 * panel, step the player, and read the result through List(). A widget's vertices are in its
 * panel's space and the panel's placement is in the batch's matrix, so moving a panel and moving a
 * widget show up in different places. rebuildCount() tells whether geometry was made again or
 * merely drawn again. Ownership by panels, auto-resized colliders and some figures are checked
 * without a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_settings.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "engine/widgets/widget_texture.h"
#include "engine/widgets/widget_tools.h"
#include "widget_fixture.h"

namespace {

using Engine::Batch2D;
using Engine::Color;
using Engine::Color32;
using Engine::DrawList2D;
using Engine::Vector3;
using Engine::Widget;
using Engine::WidgetPanel;
using Engine::WidgetSprite;

class WidgetDrawingTest : public WidgetTests::WidgetFixture {
protected:
    // The x of each batch's first vertex, in draw order: tells widgets apart by position.
    static std::vector<float> DrawnXs(const DrawList2D& list, int32_t verticesPerWidget = 4) {
        std::vector<float> xs;
        // Strides over whole widgets, so it fits lists in which each one has the same number of
        // vertices. Eight vertices at four each are read at 0 and 4.
        for (size_t v = 0; v < list.vertices.size(); v += static_cast<size_t>(verticesPerWidget)) {
            xs.push_back(list.vertices[v].position.x);
        }
        return xs;
    }
};

TEST_F(WidgetDrawingTest, ASimpleSpriteIsOneQuadWithItsAtlasUvs) {
    // With the pivot at its default, the rectangle lies centred on the node: 100 × 40 spans x -50
    // to 50 and y -20 to 20.
    WidgetSprite& sprite = AddSprite(panel->sceneNode(), "Sprite", 100, 40, "button");
    player->Step();
    const DrawList2D& list = List();
    ASSERT_EQ(list.batches.size(), 1u);
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_EQ(list.indices.size(), 6u);
    EXPECT_EQ(list.batches[0].texture, texture);
    // Corners bottom-left, top-left, top-right, bottom-right; v flipped to the texture's bottom.
    const Vector3 corners[] = {{-50, -20, 0}, {-50, 20, 0}, {50, 20, 0}, {50, -20, 0}};
    const float us[] = {0.25f, 0.25f, 0.75f, 0.75f};
    const float vs[] = {0.0f, 1.0f, 1.0f, 0.0f};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.vertices[i].position, corners[i]) << i;
        EXPECT_FLOAT_EQ(list.vertices[i].uv.x, us[i]) << i;
        EXPECT_FLOAT_EQ(list.vertices[i].uv.y, vs[i]) << i;
    }

    // TopLeft puts the node at the rectangle's top left.
    sprite.set_pivot(Widget::Pivot::TopLeft);
    // The offset is the pivot's place as a fraction of the size, from the bottom left. (0, 1) on
    // 100 × 40 puts the left edge at 0 and the bottom at -40, so the rectangle spans x 0 to 100
    // and y -40 to 0.
    EXPECT_EQ(sprite.pivotOffset(), Engine::Vector2(0, 1));
    player->Step();
    EXPECT_EQ(List().vertices[0].position, Vector3(0, -40, 0));
    EXPECT_EQ(List().vertices[2].position, Vector3(100, 0, 0));
}

TEST_F(WidgetDrawingTest, ASlicedSpriteKeepsItsCornersAndStretchesItsCentre) {
    WidgetSprite& sprite = AddSprite(panel->sceneNode(), "Sliced", 200, 100, "button");
    sprite.set_type(WidgetSprite::Type::Sliced);
    player->Step();
    const DrawList2D& list = List();
    // A grid of 4 × 4 corners is shared by its nine cells: 16 vertices, and 9 × 6 = 54 indices.
    ASSERT_EQ(list.vertices.size(), 16u);
    EXPECT_EQ(list.indices.size(), 54u);
    // Rows from the bottom, four corners each.
    const float xs[] = {-100, -90, 90, 100};
    const float ys[] = {-50, -40, 40, 50};
    for (int32_t row = 0; row < 4; ++row) {
        for (int32_t column = 0; column < 4; ++column) {
            EXPECT_EQ(list.vertices[row * 4 + column].position, Vector3(xs[column], ys[row], 0)) << row << column;
        }
    }
    // The border's uvs are 10 texture pixels in from the sprite's edge.
    EXPECT_FLOAT_EQ(list.vertices[1].uv.x, 26.0f / 64.0f);
    // Vertex 4 is row 1, column 0, so it gives the v of the lower border. Vertex 1, checked above,
    // is row 0, column 1: the sprite starts at 0.25 × 64 = 16, and 16 + 10 = 26.
    EXPECT_FLOAT_EQ(list.vertices[4].uv.y, 10.0f / 32.0f);
}

TEST_F(WidgetDrawingTest, AGradientTintsTheTopAndBottomEdges) {
    WidgetSprite& sprite = AddSprite(panel->sceneNode(), "Gradient", 100, 40);
    // The widget's own alpha carries over to the gradient's colours: 0.5 × 255 = 127.5, stored as
    // 128.
    sprite.set_color(Color(1, 1, 1, 0.5f));
    sprite.set_applyGradient(true);
    sprite.set_gradientTop(Color::red);
    sprite.set_gradientBottom(Color::blue);
    player->Step();
    const DrawList2D& list = List();
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_EQ(list.vertices[0].color, Color32(0, 0, 255, 128));  // bottom
    EXPECT_EQ(list.vertices[1].color, Color32(255, 0, 0, 128));  // top
    EXPECT_EQ(list.vertices[2].color, Color32(255, 0, 0, 128));
    EXPECT_EQ(list.vertices[3].color, Color32(0, 0, 255, 128));
}

TEST_F(WidgetDrawingTest, WidgetsDrawByDepthAndPanelsByTheirDepth) {
    // Widgets told apart by their place: x 5, 1 and 3 at depths 5, 1 and 3.
    for (const int32_t depth : {5, 1, 3}) {
        WidgetSprite& sprite = AddSprite(panel->sceneNode(), "D", 2, 2);
        // With the pivot at the bottom left, the first vertex lies on the node itself, so the x
        // read by DrawnXs is the depth the sprite was created with.
        sprite.set_pivot(Widget::Pivot::BottomLeft);
        sprite.set_depth(depth);
        sprite.transform().set_localPosition(Vector3(static_cast<float>(depth), 0, 0));
    }
    player->Step();
    EXPECT_EQ(DrawnXs(List()), (std::vector<float>{1, 3, 5}));

    // Depth set later re-orders at the next frame.
    Widget* last = panel->sceneNode().GetChildNode(1).GetComponent<Widget>();  // depth 1
    // Children are in order of creation, so child 1 is the sprite at x 1. At depth 9 it draws
    // after those at 3 and 5.
    last->set_depth(9);
    player->Step();
    EXPECT_EQ(DrawnXs(List()), (std::vector<float>{3, 5, 1}));

    // A panel of depth 1 draws before one of depth 2 whatever their order.
    panel->set_depth(2);
    WidgetPanel& front = AddPanel(root->sceneNode(), "Front");
    front.set_depth(1);
    // This sprite stays at x 0, which none of the other three has, so its place in the list shows
    // when its panel is drawn.
    AddSprite(front.sceneNode(), "F", 2, 2).set_pivot(Widget::Pivot::BottomLeft);
    player->Step();
    EXPECT_EQ(DrawnXs(List()), (std::vector<float>{0, 3, 5, 1}));
    EXPECT_EQ(List().batches.size(), 2u);  // one per panel: their matrices differ

    // The same panels with their depths changed draw in the new order.
    front.set_depth(3);
    player->Step();
    EXPECT_EQ(DrawnXs(List()), (std::vector<float>{3, 5, 1, 0}));
}

TEST_F(WidgetDrawingTest, AdjustDepthRaisesTheSubtreeInactiveWidgetsIncluded) {
    WidgetSprite& a = AddSprite(panel->sceneNode(), "A", 2, 2);
    WidgetSprite& b = AddSprite(a.sceneNode(), "B", 2, 2);
    WidgetSprite& outside = AddSprite(panel->sceneNode(), "Outside", 2, 2);
    a.set_depth(1);
    b.set_depth(4);
    // An inactive node must still be reached, or its depth would fall out of step with its
    // parent's. Adding 3 takes 1 to 4 and 4 to 7, which keeps their distance, while the sibling
    // outside the subtree stays at 0.
    b.sceneNode().SetActive(false);
    Engine::WidgetTools::AdjustDepth(a.sceneNode(), 3);
    EXPECT_EQ(a.depth(), 4);
    EXPECT_EQ(b.depth(), 7);
    EXPECT_EQ(outside.depth(), 0);
}

TEST_F(WidgetDrawingTest, AClippingPanelsBatchCarriesItsRegionAndScrollingRebuildsNothing) {
    panel->set_clipping(WidgetPanel::Clipping::SoftClip);
    // The region is given as centre and size, while the batch's rectangle is given as corner and
    // size: centre (0, 0) with 200 × 100 becomes (-100, -50, 200, 100).
    panel->set_clipRegion(Engine::Vector4(0, 0, 200, 100));
    panel->set_clipSoftness(Engine::Vector2(10, 10));
    WidgetSprite& sprite = AddSprite(panel->sceneNode(), "Half", 100, 40);
    sprite.transform().set_localPosition(Vector3(100, 0, 0));  // half outside on the right
    player->Step();
    ASSERT_EQ(List().batches.size(), 1u);
    // A copy, since List() is read again after the next frame.
    Batch2D batch = List().batches[0];
    EXPECT_EQ(batch.clip, Engine::Clip2D::Soft);
    EXPECT_EQ(batch.clipRect, Engine::Rect(-100, -50, 200, 100));
    EXPECT_EQ(batch.softness, Engine::Vector2(10, 10));
    const int32_t rebuilds = panel->rebuildCount();
    EXPECT_EQ(rebuilds, 1);

    // Scrolling: the region moves by 50 one way and the node by 50 the other.
    panel->set_clipOffset(Engine::Vector2(50, 0));
    panel->transform().set_localPosition(Vector3(-50, 0, 0));
    player->Step();
    EXPECT_EQ(panel->rebuildCount(), rebuilds);
    batch = List().batches[0];
    // The region's left edge goes from -100 to -100 + 50 = -50 in the panel's space. The node
    // moved 50 the other way, so the window stays in place while its contents scroll.
    EXPECT_EQ(batch.clipRect, Engine::Rect(-50, -50, 200, 100));
    EXPECT_EQ(List().vertices[0].position, Vector3(50, -20, 0));  // unchanged in the panel's space
    const Engine::Matrix4x4 expected = panel->transform().localToWorldMatrix();
    EXPECT_EQ(batch.matrix, expected);

    // A change of colour rebuilds that widget only.
    sprite.set_color(Color::green);
    player->Step();
    EXPECT_EQ(panel->rebuildCount(), rebuilds + 1);
}

// A change of colour or alpha alone writes the colours where the geometry lies: the list
// must read as if the widget were built again from its fields.
TEST_F(WidgetDrawingTest, ARecolouredWidgetDrawsAsIfBuiltAgain) {
    // Plain function pointers are enough here because none of the lambdas captures anything; what
    // they need is passed in.
    struct Case {
        const char* what;
        void (*make)(Widget& middle);
        void (*change)(Widget& middle, WidgetPanel& panel);
        // Applied and drawn between the first frame and the change, when set.
        void (*between)(Widget& middle) = nullptr;
    };
    struct Make {
        static void Simple(Widget&) {}
        static void Gradient(Widget& w) {
            // The cast holds because the middle widget passed to these functions is always created
            // by AddSprite.
            auto& sprite = static_cast<WidgetSprite&>(w);
            sprite.set_applyGradient(true);
            sprite.set_gradientTop(Color::red);
            sprite.set_gradientBottom(Color(0, 0, 1, 0.5f));
        }
        static void Sliced(Widget& w) {
            auto& sprite = static_cast<WidgetSprite&>(w);
            sprite.set_spriteName("button");
            sprite.set_type(WidgetSprite::Type::Sliced);
        }
        static void SlicedGradient(Widget& w) {
            Sliced(w);
            Gradient(w);
        }
        // The four channels differ from one another, so a channel written to the wrong place would
        // show up against the rebuilt geometry.
        static void Recolour(Widget& w, WidgetPanel&) { w.set_color(Color(0.25f, 0.5f, 0.75f, 0.6f)); }
    };
    const Case cases[] = {
        {"a simple sprite", Make::Simple, Make::Recolour},
        {"a simple sprite with a gradient", Make::Gradient, Make::Recolour},
        {"a sliced sprite", Make::Sliced, Make::Recolour},
        {"a sliced sprite with a gradient", Make::SlicedGradient, Make::Recolour},
        {"a gradient turned on after a plain frame", Make::Simple, Make::Recolour, Make::Gradient},
        {"a gradient turned off after a frame with it", Make::Gradient, Make::Recolour,
         [](Widget& w) { static_cast<WidgetSprite&>(w).set_applyGradient(false); }},
        {"a gradient sprite's alpha", Make::Gradient, [](Widget& w, WidgetPanel&) { w.set_alpha(0.3f); }},
        {"the panel's alpha", Make::Gradient, [](Widget&, WidgetPanel& p) { p.set_alpha(0.5f); }},
        {"colour and size together", Make::Simple,
         [](Widget& w, WidgetPanel&) {
             w.set_color(Color::green);
             w.set_width(60);
         }},
    };
    // The sizes are compared first, which keeps the index into b within range. Positions are
    // compared with Equals, uvs and colours exactly; batches aren't compared.
    const auto same = [](const DrawList2D& a, const DrawList2D& b) {
        if (a.vertices.size() != b.vertices.size() || a.indices != b.indices) return false;
        for (size_t i = 0; i < a.vertices.size(); ++i) {
            const Engine::Vertex2D& x = a.vertices[i];
            const Engine::Vertex2D& y = b.vertices[i];
            if (!x.position.Equals(y.position) || x.uv.x != y.uv.x || x.uv.y != y.uv.y || x.color != y.color) {
                return false;
            }
        }
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Widgets before and after the changed one, in one batch of the panel.
        Engine::SceneNode& group = Engine::SceneNode::Create("Group");
        // The group gathers one case's three sprites so that they can be destroyed together at the
        // end of the pass.
        group.transform().SetParent(&panel->transform(), false);
        AddSprite(group, "Before", 10, 10).transform().set_localPosition(Vector3(-50, 0, 0));
        WidgetSprite& middle = AddSprite(group, "Middle", 40, 20);
        middle.set_depth(1);
        WidgetSprite& after = AddSprite(group, "After", 10, 10);
        // Depths 0, 1 and 2 put the middle sprite's vertices between the other two, so colours
        // written at a wrong offset or over a wrong length would land on a neighbour and show.
        after.set_depth(2);
        c.make(middle);
        player->Step();
        // The extra frame gets the widget drawn in one state before its gradient is switched, so
        // the recolouring starts from geometry last built after that switch.
        if (c.between != nullptr) {
            c.between(middle);
            player->Step();
        }
        // These lists are copied because later frames change what List() returns.
        const DrawList2D before = List();
        const int32_t rebuilds = panel->rebuildCount();
        c.change(middle, *panel);
        player->Step();
        const DrawList2D recoloured = List();
        EXPECT_GT(panel->rebuildCount(), rebuilds);
        // Guards the comparisons that follow: if the change had no visible effect, they would hold
        // without proving anything.
        EXPECT_FALSE(same(recoloured, before));
        // The panel putting its arrays together again (a new depth, the same order) keeps
        // the new colours, and so does a second frame.
        after.set_depth(3);
        player->Step();
        EXPECT_TRUE(same(List(), recoloured));
        player->Step();
        EXPECT_TRUE(same(List(), recoloured));
        // A size changed and changed back builds the widget again from its fields.
        middle.set_width(middle.width() + 1);
        // The width ends where it began, but setting it makes the widget build its geometry again.
        // In the last case 60 goes to 61 and back, so the rebuilt result must equal the recoloured
        // one.
        middle.set_width(middle.width() - 1);
        player->Step();
        EXPECT_TRUE(same(List(), recoloured));
        // The panel is shared by all the cases, and one of them sets its alpha to 0.5. Without the
        // reset the later cases would start half transparent.
        panel->set_alpha(1);
        // Destroyed at once, so the next case's frame doesn't draw these sprites too.
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&group));
    }

    // A texture widget, by the same rule.
    Engine::SceneNode& node = Engine::SceneNode::Create("Picture");
    node.transform().SetParent(&panel->transform(), false);
    auto& picture = node.AddComponent<Engine::WidgetTexture>();
    picture.set_mainTexture(Engine::Ref<Engine::Texture>(texture));
    // This frame builds the geometry in the first colour; without it the new colour would simply
    // be part of the first build.
    player->Step();
    picture.set_color(Color(1, 0, 0, 0.5f));
    player->Step();
    const DrawList2D recoloured = List();
    ASSERT_EQ(recoloured.vertices.size(), 4u);
    EXPECT_EQ(recoloured.vertices[2].color, Color32(255, 0, 0, 128));
    picture.set_width(picture.width() + 1);
    picture.set_width(picture.width() - 1);
    player->Step();
    EXPECT_TRUE(same(List(), recoloured));
}

// A panel keeps its matrix while neither its node nor anything above it moves.
TEST_F(WidgetDrawingTest, APanelsBatchMatrixFollowsItsNodeAndItsParents) {
    Engine::SceneNode& group = Engine::SceneNode::Create("Group");
    group.transform().SetParent(&root->transform(), false);
    Engine::SceneNode& other = Engine::SceneNode::Create("Other");
    other.transform().SetParent(&root->transform(), false);
    other.transform().set_localPosition(Vector3(0, 200, 0));
    WidgetPanel& moving = AddPanel(group, "Moving");
    AddSprite(moving.sceneNode(), "S", 10, 10);
    // Takes the fixture's own panel out of the way, so the batch looked at below belongs to the
    // moving one.
    panel->set_enabled(false);
    struct Case {
        const char* what;
        void (*move)(Engine::Transform& panel, Engine::Transform& group, Engine::Transform& other);
    };
    // The moves add up, as nothing is undone between cases. That needs no expected numbers,
    // because the batch is compared with the node's current matrix. The first case moves nothing
    // and checks the starting matrix.
    const Case cases[] = {
        {"nothing", [](Engine::Transform&, Engine::Transform&, Engine::Transform&) {}},
        {"the panel's node",
         [](Engine::Transform& p, Engine::Transform&, Engine::Transform&) { p.set_localPosition(Vector3(5, 6, 0)); }},
        {"its parent",
         [](Engine::Transform&, Engine::Transform& g, Engine::Transform&) { g.set_localPosition(Vector3(-30, 0, 0)); }},
        {"its parent's turn", [](Engine::Transform&, Engine::Transform& g,
                                 Engine::Transform&) { g.set_localRotation(Engine::Quaternion::Euler(0, 0, 30)); }},
        {"a new parent",
         [](Engine::Transform& p, Engine::Transform&, Engine::Transform& o) { p.SetParent(&o, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.move(moving.transform(), group.transform(), other.transform());
        player->Step();
        ASSERT_EQ(List().batches.size(), 1u);
        EXPECT_EQ(List().batches[0].matrix, moving.transform().localToWorldMatrix());
    }
    // The root above them all, scaled to a new design height.
    const Engine::Matrix4x4 before = List().batches[0].matrix;
    root->set_manualHeight(540);
    player->Step();
    // Both checks are needed: the second would also hold if the new height had changed nothing,
    // and this one shows that the scale really reached the batch.
    EXPECT_FALSE(List().batches[0].matrix == before);
    EXPECT_EQ(List().batches[0].matrix, moving.transform().localToWorldMatrix());
}

TEST_F(WidgetDrawingTest, MovingAWidgetOrANodeBetweenItAndItsPanelPlacesItAgain) {
    // A chain of six nodes between the panel and the widget, deeper than the kept poses.
    Engine::Transform* parent = &panel->transform();
    // Entry 0 lies right under the panel and entry 5 is the deepest. "Deep" hangs from entry 5 and
    // "Near" from entry 0, so a move of entry 0 reaches both and a move of entries 1 to 5 reaches
    // "Deep" alone.
    std::vector<Engine::Transform*> chain;
    for (int32_t i = 0; i < 6; ++i) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Group");
        node.transform().SetParent(parent, false);
        chain.push_back(&node.transform());
        parent = &node.transform();
    }
    WidgetSprite& deep = AddSprite(chain.back()->sceneNode(), "Deep", 10, 10);
    WidgetSprite& near = AddSprite(chain.front()->sceneNode(), "Near", 10, 10);
    deep.set_pivot(Widget::Pivot::BottomLeft);
    near.set_pivot(Widget::Pivot::BottomLeft);
    // Makes the order of the two x values fixed: "Deep" at depth 0 comes first, "Near" second.
    near.set_depth(1);
    player->Step();
    ASSERT_EQ(DrawnXs(List()), (std::vector<float>{0, 0}));
    struct Case {
        const char* what;
        Engine::Transform* moved;
        std::vector<float> xs;
    };
    // Every case moves its node 5 further and keeps the earlier moves. From {0, 0} the near widget
    // goes to 5, then the deep one to 5 and 10, and the last move shifts both to {15, 10}.
    const Case cases[] = {
        {"the widget's own node", &near.transform(), {0, 5}},
        {"the node right above the deep widget", chain[5], {5, 5}},
        {"a node above the kept poses, on the deep widget's chain only", chain[1], {10, 5}},
        {"the first node of the chain, above both", chain[0], {15, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.moved->set_localPosition(c.moved->localPosition() + Vector3(5, 0, 0));
        player->Step();
        EXPECT_EQ(DrawnXs(List()), c.xs);
    }
    // Nothing written: nothing is rebuilt.
    const int32_t rebuilds = panel->rebuildCount();
    player->Frames(2);
    EXPECT_EQ(panel->rebuildCount(), rebuilds);
}

TEST_F(WidgetDrawingTest, ANestedClippingPanelIsClippedByBoth) {
    panel->set_clipping(WidgetPanel::Clipping::SoftClip);
    panel->set_clipRegion(Engine::Vector4(0, 0, 200, 100));
    WidgetPanel& inner = AddPanel(panel->sceneNode(), "Inner");
    inner.transform().set_localPosition(Vector3(80, 0, 0));
    inner.set_clipping(WidgetPanel::Clipping::SoftClip);
    // This region alone spans x -50 to 50 and y -100 to 100 in the inner panel's space. Overlapped
    // with the outer one it leaves x -50 to 20 and y -50 to 50, which is 70 wide and 100 high.
    inner.set_clipRegion(Engine::Vector4(0, 0, 100, 200));
    AddSprite(inner.sceneNode(), "S", 10, 10);
    player->Step();
    ASSERT_EQ(List().batches.size(), 1u);
    // In the inner panel's space the outer region spans x -180..20 and y -50..50.
    EXPECT_EQ(List().batches[0].clipRect, Engine::Rect(-50, -50, 70, 100));
}

TEST_F(WidgetDrawingTest, HiddenWidgetsAndPanelsAreNotDrawn) {
    WidgetSprite& sprite = AddSprite(panel->sceneNode(), "S", 10, 10);
    struct Case {
        const char* what;
        void (*hide)(WidgetSprite&, WidgetPanel&);
        void (*show)(WidgetSprite&, WidgetPanel&);
    };
    // Each way of hiding comes with its reverse, because one sprite and one panel serve all four
    // cases and must be visible again before the next.
    const Case cases[] = {
        {"inactive node", [](WidgetSprite& s, WidgetPanel&) { s.sceneNode().SetActive(false); },
         [](WidgetSprite& s, WidgetPanel&) { s.sceneNode().SetActive(true); }},
        {"disabled widget", [](WidgetSprite& s, WidgetPanel&) { s.set_enabled(false); },
         [](WidgetSprite& s, WidgetPanel&) { s.set_enabled(true); }},
        {"disabled panel", [](WidgetSprite&, WidgetPanel& p) { p.set_enabled(false); },
         [](WidgetSprite&, WidgetPanel& p) { p.set_enabled(true); }},
        {"transparent panel", [](WidgetSprite&, WidgetPanel& p) { p.set_alpha(0); },
         [](WidgetSprite&, WidgetPanel& p) { p.set_alpha(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.hide(sprite, *panel);
        player->Step();
        EXPECT_TRUE(List().empty());
        c.show(sprite, *panel);
        player->Step();
        // Four vertices show that the sprite came back, and that it came back once.
        EXPECT_EQ(List().vertices.size(), 4u);
    }
}

TEST_F(WidgetDrawingTest, FinalAlphaMultipliesThePanelsAbove) {
    WidgetPanel& inner = AddPanel(panel->sceneNode(), "Inner");
    WidgetSprite& sprite = AddSprite(inner.sceneNode(), "S", 10, 10);
    sprite.set_alpha(0.5f);
    panel->set_alpha(0.5f);
    inner.set_alpha(0.8f);
    // Read before a frame has run: 0.5 × 0.5 × 0.8 = 0.2. In the vertex colour that is 0.2 × 255 =
    // 51.
    EXPECT_FLOAT_EQ(sprite.finalAlpha(), 0.2f);
    player->Step();
    EXPECT_EQ(List().vertices[0].color.a, 51);
    // A panel's alpha changed later reaches the geometry.
    panel->set_alpha(1.0f);
    player->Step();
    // With the outer panel opaque, 0.5 × 0.8 = 0.4 remains, and 0.4 × 255 = 102. The sprite itself
    // wasn't touched, so the change has to come down through the inner panel.
    EXPECT_EQ(List().vertices[0].color.a, 102);
}

TEST_F(WidgetDrawingTest, AWidgetMovedToAnotherPanelDrawsThereFromTheNextFrame) {
    WidgetPanel& other = AddPanel(root->sceneNode(), "Other");
    // Placed apart from the first panel so that their matrices differ and the batch shows which of
    // them drew the sprite.
    other.transform().set_localPosition(Vector3(300, 0, 0));
    WidgetSprite& sprite = AddSprite(panel->sceneNode(), "S", 10, 10);
    player->Step();
    EXPECT_EQ(sprite.panel(), panel);
    EXPECT_EQ(panel->widgetCount(), 1);

    for (const bool notify : {false, true}) {
        SCOPED_TRACE(notify ? "with the notification" : "without it");
        // The target is the panel that doesn't hold the sprite now. The first pass moves it to the
        // other panel without a notification, the second moves it back with one.
        WidgetPanel& to = sprite.panel() == panel ? other : *panel;
        sprite.transform().SetParent(&to.transform(), false);
        if (notify) sprite.NotifyParentChanged();
        player->Step();
        EXPECT_EQ(sprite.panel(), &to);
        EXPECT_EQ(to.widgetCount(), 1);
        // Picks the panel the sprite has just left, which must no longer count it, or it would be
        // drawn by both.
        EXPECT_EQ((&to == panel ? other : *panel).widgetCount(), 0);
        ASSERT_EQ(List().batches.size(), 1u);
        EXPECT_EQ(List().batches[0].matrix, to.transform().localToWorldMatrix());
        // The notification on the node changes nothing further.
        const int32_t rebuilds = to.rebuildCount();
        Engine::WidgetTools::NotifyParentChanged(sprite.sceneNode());
        player->Step();
        EXPECT_EQ(sprite.panel(), &to);
        EXPECT_EQ(to.rebuildCount(), rebuilds);
    }
}

TEST_F(WidgetDrawingTest, APanelAddedAboveWidgetsTakesThemAndTheirPanelGoingGivesThemBack) {
    WidgetSprite& sprite = AddSprite(panel->sceneNode(), "S", 10, 10);
    Engine::SceneNode& group = Engine::SceneNode::Create("Group");
    group.transform().SetParent(&panel->transform(), false);
    sprite.transform().SetParent(&group.transform(), false);
    EXPECT_EQ(sprite.panel(), panel);
    WidgetPanel& added = group.AddComponent<WidgetPanel>();
    // No frame has run since the component was added: the new panel, now the nearest one above the
    // sprite, takes it at once.
    EXPECT_EQ(sprite.panel(), &added);
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&added));
    // Destroying the nearer panel hands the sprite back to the next one up, again before a frame
    // runs.
    EXPECT_EQ(sprite.panel(), panel);
    player->Step();
    EXPECT_EQ(List().vertices.size(), 4u);
}

TEST_F(WidgetDrawingTest, LivePanelsListTheEnabledOnesWithTheirFigures) {
    panel->set_depth(3);
    panel->set_alpha(0.5f);
    AddSprite(panel->sceneNode(), "A", 10, 10);
    AddSprite(panel->sceneNode(), "B", 10, 10);
    WidgetPanel& off = AddPanel(root->sceneNode(), "Off");
    off.set_enabled(false);
    // The list is static and shared by the whole program. A size of 1 means that the disabled
    // panel isn't in it and that panels of earlier tests have left it.
    const auto& live = WidgetPanel::livePanels();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0]->depth(), 3);
    EXPECT_FLOAT_EQ(live[0]->alpha(), 0.5f);
    EXPECT_EQ(live[0]->widgetCount(), 2);
}

TEST_F(WidgetDrawingTest, PanelSizesAndCornersWithAndWithoutClipping) {
    // 1280 × 720 at 1.5 virtual pixels each.
    EXPECT_EQ(panel->windowSize(), Engine::Vector2(1920, 1080));
    // Without clipping the panel's size is the window's: 1280 × 1.5 = 1920 and 720 × 1.5 = 1080.
    EXPECT_FLOAT_EQ(panel->width(), 1920);
    EXPECT_FLOAT_EQ(panel->height(), 1080);
    EXPECT_EQ(panel->viewSize(), Engine::Vector2(1920, 1080));

    panel->set_clipping(WidgetPanel::Clipping::SoftClip);
    panel->set_clipRegion(Engine::Vector4(10, 20, 200, 100));
    panel->set_clipSoftness(Engine::Vector2(10, 10));
    panel->set_clipOffset(Engine::Vector2(5, 0));
    EXPECT_FLOAT_EQ(panel->width(), 200);
    EXPECT_FLOAT_EQ(panel->height(), 100);
    // The soft edge is taken off on both sides: 200 - 2 × 10 = 180 and 100 - 2 × 10 = 80. width()
    // and height() keep the full region.
    EXPECT_EQ(panel->viewSize(), Engine::Vector2(180, 80));
    EXPECT_EQ(panel->windowSize(), Engine::Vector2(1920, 1080));

    panel->transform().set_localPosition(Vector3(100, 0, 0));
    panel->transform().set_localScale(Vector3(2, 2, 1));
    root->transform().set_localScale(Vector3(1, 1, 1));
    camera->set_orthographic(false);  // keep the root's scale as set
    const auto corners = panel->worldCorners();
    // The corners run bottom left, top left, top right, bottom right. The centre's x is the
    // region's 10 plus the offset's 5. Scaling by 2 and moving by 100 gives 100 + 2 × (15 - 100) =
    // -70 on the left and 330 on the right; y runs from -60 to 140.
    EXPECT_EQ(corners[0], Vector3(100 + 2 * (15 - 100), 2 * (20 - 50), 0));
    EXPECT_EQ(corners[1], Vector3(100 + 2 * (15 - 100), 2 * (20 + 50), 0));
    EXPECT_EQ(corners[2], Vector3(100 + 2 * (15 + 100), 2 * (20 + 50), 0));
    EXPECT_EQ(corners[3], Vector3(100 + 2 * (15 + 100), 2 * (20 - 50), 0));
}

TEST_F(WidgetDrawingTest, WidgetCamerasAreFoundByLayerAndDepth) {
    auto add = [](float depth, int32_t layer) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Cam");
        auto& cam = node.AddComponent<Engine::Camera>();
        cam.set_depth(depth);
        cam.set_cullingMask(1 << layer);
        return &node.AddComponent<Engine::WidgetCamera>();
    };
    // Clears the fixture camera's mask so that it can't be the answer to any of the lookups below.
    camera->set_cullingMask(0);
    // Shows layer 5 like the next camera but at depth 0, so the lookup has two candidates and must
    // prefer the one at depth 5.
    add(0, 5);
    Engine::WidgetCamera* five = add(5, 5);
    Engine::WidgetCamera* nine = add(9, 8);
    EXPECT_EQ(Engine::WidgetCamera::FindCameraForLayer(5), five);
    EXPECT_EQ(Engine::WidgetCamera::FindCameraForLayer(8), nine);
    EXPECT_EQ(Engine::WidgetCamera::FindCameraForLayer(3), nullptr);
    five->set_enabled(false);
    // The lookup must pass over a disabled widget camera; which camera it gives instead is left
    // open.
    EXPECT_NE(Engine::WidgetCamera::FindCameraForLayer(5), five);
}

TEST_F(WidgetDrawingTest, PanelsDrawIntoTheCamerasWhoseMaskHoldsTheirLayer) {
    AddSprite(panel->sceneNode(), "S", 10, 10);
    panel->sceneNode().set_layer(5);
    // The mask has one bit per layer. With just bit 8 set it leaves out layer 5, so nothing is
    // drawn until the mask is changed to bit 5.
    camera->set_cullingMask(1 << 8);
    player->Step();
    EXPECT_TRUE(List().empty());
    camera->set_cullingMask(1 << 5);
    player->Step();
    EXPECT_EQ(List().vertices.size(), 4u);
}

TEST_F(WidgetDrawingTest, ATextureWidgetSamplesItsRenderTexture) {
    Engine::RenderTexture& target = Engine::RenderTexture::Create(64, 64);
    Engine::SceneNode& node = Engine::SceneNode::Create("Preview");
    node.transform().SetParent(&panel->transform(), false);
    auto& widget = node.AddComponent<Engine::WidgetTexture>();
    widget.set_mainTexture(Engine::Ref<Engine::Texture>(&target));
    // The rectangle is corner and size in uv units, so it covers the left half of the texture.
    // Vertex 2 is the top right corner, whose u is 0 + 0.5.
    widget.set_uvRect(Engine::Rect(0, 0, 0.5f, 1));
    player->Step();
    ASSERT_EQ(List().batches.size(), 1u);
    EXPECT_EQ(List().batches[0].texture, &target);
    EXPECT_FLOAT_EQ(List().vertices[2].uv.x, 0.5f);
}

TEST_F(WidgetDrawingTest, AMissingSpriteDrawsNothingAndIsWarnedAboutOnce) {
    EXPECT_EQ(atlas->GetSprite("nope"), nullptr);
    WidgetSprite& a = AddSprite(panel->sceneNode(), "A", 10, 10, "nope");
    AddSprite(panel->sceneNode(), "B", 10, 10, "nope");
    player->Step();
    // The new colour gives the first sprite a reason to look its name up again in the second
    // frame.
    a.set_color(Color::red);
    player->Step();
    EXPECT_TRUE(List().empty());
    // One warning covers the direct lookup above, both sprites and the second frame: it is given
    // once per name, not once per widget or frame.
    EXPECT_EQ(player->log().Count(Engine::LogType::Warning), 1u);
    EXPECT_TRUE(player->log().Contains(Engine::LogType::Warning, "\"nope\""));
}

TEST_F(WidgetDrawingTest, AutoResizeKeepsABoxColliderOnTheRectangle) {
    WidgetSprite& sprite = AddSprite(panel->sceneNode(), "Button", 100, 40);
    sprite.set_pivot(Widget::Pivot::BottomLeft);
    sprite.set_autoResizeBoxCollider(true);
    auto* box = sprite.GetComponent<Engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), Vector3(100, 40, 0));
    sprite.set_width(300);
    sprite.set_height(80);
    // No frame has run: the setters themselves keep the box in step with the widget.
    EXPECT_EQ(box->size(), Vector3(300, 80, 0));
    // With the pivot at the bottom left, the rectangle's middle is half its size away from the
    // node: 300 / 2 = 150 and 80 / 2 = 40. A centred pivot brings it back to 0.
    EXPECT_EQ(box->center(), Vector3(150, 40, 0));
    sprite.set_pivot(Widget::Pivot::Center);
    EXPECT_EQ(box->center(), Vector3(0, 0, 0));
}

TEST_F(WidgetDrawingTest, TheGamesSettingsGiveTheInterfaceLayerNoCollisions) {
    const auto settings = Engine::Resources::Load<Engine::PhysicsSettings>("PhysicsSettings");
    ASSERT_TRUE(settings);
    // Goes through all 32 layers, layer 5 itself included.
    for (int32_t layer = 0; layer < 32; ++layer) EXPECT_TRUE(settings->IgnoresLayers(5, layer)) << layer;
    // A pair without layer 5 still collides, so the settings don't simply ignore everything.
    EXPECT_FALSE(settings->IgnoresLayers(0, 8));
    EXPECT_EQ(settings->solverIterations, Engine::PhysicsSettings().solverIterations);
}

}  // namespace
