/*
 * Checks how many tiles the tiled templates keep and which nodes they are. A test changes the
 * count, template or size settings, steps the player, and only then reads the tiles, since the
 * update happens in a frame. Nodes are compared by address, which tells a reused tile from a new
 * one with the same name.
 */
#include "widgets/canvas_ui/tiled_template/ui_tiled_template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"

namespace TiledTemplateTests {

using Corvel::CanvasUI::UILayoutDirection;
using Corvel::CanvasUI::TiledTemplate::UITiledTemplateByRectSize;
using Corvel::CanvasUI::TiledTemplate::UITiledTemplateDefault;
using Engine::SceneNode;

// Raw pointers in tile order, good for comparing identity while the nodes are alive.
std::vector<SceneNode*> Instances(const Corvel::CanvasUI::TiledTemplate::UITiledTemplateBase& tiled) {
    std::vector<SceneNode*> nodes;
    for (const auto& tile : tiled.tiles()) nodes.push_back(tile.tileInstance.get());
    return nodes;
}

class TiledTemplateTest : public ::testing::Test {
protected:
    Engine::TestPlayer player;
    SceneNode& first = SceneNode::CreateRectTemplate("First");
    SceneNode& second = SceneNode::CreateRectTemplate("Second");
    UITiledTemplateDefault& tiled = SceneNode::CreateRect("Row").AddComponent<UITiledTemplateDefault>();
};

TEST_F(TiledTemplateTest, CountChangesReuseTilesAndATemplateChangeReplacesThem) {
    tiled.templateNode = &first;
    tiled.count = 5;
    player.Step();
    std::vector<SceneNode*> five = Instances(tiled);
    ASSERT_EQ(five.size(), 5u);
    for (size_t i = 0; i < five.size(); ++i) {
        EXPECT_EQ(five[i]->name(), "Tile_" + std::to_string(i));
        EXPECT_EQ(five[i]->transform().parent(), &tiled.transform());
    }
    // Shrinking keeps the first three nodes and only deactivates the other two, so that growing
    // again can take them back.
    tiled.count = 3;
    player.Step();
    EXPECT_EQ(Instances(tiled), std::vector<SceneNode*>(five.begin(), five.begin() + 3));
    EXPECT_FALSE(five[3]->activeSelf());
    EXPECT_FALSE(five[4]->activeSelf());
    tiled.count = 5;
    player.Step();
    const std::vector<SceneNode*> again = Instances(tiled);
    ASSERT_EQ(again.size(), 5u);
    // The order in which spare tiles return is left open, so both are accepted.
    EXPECT_TRUE((again[3] == five[3] && again[4] == five[4]) || (again[3] == five[4] && again[4] == five[3]));

    tiled.templateNode = &second;
    player.Step();
    const std::vector<SceneNode*> replaced = Instances(tiled);
    ASSERT_EQ(replaced.size(), 5u);
    for (size_t i = 0; i < replaced.size(); ++i) {
        EXPECT_EQ(replaced[i]->name(), "Tile_" + std::to_string(i));
        // The names repeat, so only the address shows that the tile comes from the new template.
        EXPECT_EQ(std::find(five.begin(), five.end(), replaced[i]), five.end());
        EXPECT_FALSE(five[i]->activeSelf());
    }

    // A negative count acts as zero, and below a missing template gives no tiles whatever the
    // count.
    tiled.count = -2;
    player.Step();
    EXPECT_TRUE(tiled.tiles().empty());
    tiled.count = 2;
    tiled.templateNode = nullptr;
    player.Step();
    EXPECT_TRUE(tiled.tiles().empty());

    tiled.templateNode = &first;
    player.Step();
    ASSERT_EQ(tiled.tiles().size(), 2u);
    tiled.EditorClear();
    // No frame is stepped: the children, deactivated spares included, must be gone when the call
    // returns.
    EXPECT_EQ(tiled.transform().childCount(), 0);
    EXPECT_EQ(tiled.lastUpdateHash(), 0);
    EXPECT_TRUE(tiled.tiles().empty());
}

TEST(TiledTemplateByRectTest, CountsByRectangle) {
    struct Case {
        float width;
        float elementSize;
        bool ceil;
        size_t tiles;
        bool warns;
    };
    // A width of 350 holds 3.5 elements of 100, so 3, or 4 when rounded up. A zero size gives none
    // instead of a division by zero, and a million elements are cut to 1000.
    const Case cases[] = {
        {350, 100, false, 3, false},
        {350, 100, true, 4, false},
        {350, 0, false, 0, false},
        {1e6f, 1, false, 1000, true},
    };
    for (const Case& c : cases) {
        // A new player for each case keeps the warnings of one case out of the next one's count.
        Engine::TestPlayer player;
        SceneNode& tile = SceneNode::CreateRectTemplate("Tile");
        auto& tiled = SceneNode::CreateRect("Row").AddComponent<UITiledTemplateByRectSize>();
        static_cast<Engine::RectTransform&>(tiled.transform()).set_sizeDelta({c.width, 100});
        tiled.templateNode = &tile;
        tiled.direction = UILayoutDirection::Mode::Horizontal;
        tiled.elementSize = {c.elementSize, c.elementSize};
        tiled.ceil = c.ceil;
        // Three frames but one expected warning: it must not repeat while nothing changes.
        player.Frames(3);
        EXPECT_EQ(tiled.tiles().size(), c.tiles) << c.width << " " << c.elementSize;
        EXPECT_EQ(player.log().Count(Engine::LogType::Warning), c.warns ? 1u : 0u) << c.width;
    }
}

}  // namespace TiledTemplateTests
